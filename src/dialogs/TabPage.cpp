#include "dialogs/TabPage.h"

#include <QStackedWidget>
#include <QTabWidget>

TTabPage::TTabPage(const QString& name, QWidget* parent) : QWidget(parent) { setObjectName(name); }

void TTabPage::SetTitle(const QString& title)
{
    m_title = title;
    // A page sits in the tab widget's stack; the tab widget is the stack's parent.
    for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
        if (auto* tabs = qobject_cast<QTabWidget*>(up)) {
            const int index = tabs->indexOf(this);
            if (index >= 0)
                tabs->setTabText(index, title);
            return;
        }
    }
}

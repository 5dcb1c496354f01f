#pragma once
// The extension-filter frame shared by the filter dialog and the file-type assistant: a free
// list of extensions and the saved filters of the settings (Filters, section FILTERS), which
// the frame adds to and deletes from directly.

#include "common/ExtensionFilter.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QAction;
class QToolButton;

class TFilterFrame : public QWidget {
    Q_OBJECT
public:
    // Asks for the name a filter is saved under; false when the user cancels. The default
    // shows the name dialog.
    using TNameQuestion = std::function<bool(QWidget* parent, QString& name)>;

    explicit TFilterFrame(QWidget* parent = nullptr);

    QLabel* FilterLabel = nullptr;
    QLineEdit* FilterEdit = nullptr;
    QLabel* Label6 = nullptr;
    QListWidget* FilterCLB = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* FilterLoeschenItem = nullptr;
    QToolButton* FilterSpeichernButton = nullptr;

    TNameQuestion AskName;

    // The saved lines into the list, then the save button's state.
    void InitFrame();
    // The extension list of the frame's state (normalising the edit text), none when empty.
    std::optional<QStringList> GetFilterExtensions();

    void FilterEditChange();
    void FilterSpeichernButtonClick();
    void FilterLoeschenItemClick();
    void PopupMenu1Popup();
};

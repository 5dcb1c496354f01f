#pragma once
// Acting on the started window as a user would: waiting for what the screen shows, answering
// the modal dialog that comes up, dragging files onto the category tree, reading the tree's
// captions and the result list's rows as they are drawn.

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace kvtest {

// Generous: the suite runs under the sanitizers on a shared machine.
constexpr int kUserPatienceMs = 60000;

// Runs the event loop until cond holds; false when it never did within ms.
inline bool WaitUntil(const std::function<bool()>& cond, int ms = kUserPatienceMs)
{
    QElapsedTimer t;
    t.start();
    while (!cond()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// The dialogs a WhenModal answer is acting on just now, innermost last.
inline QList<QPointer<QWidget>>& DialogsBeingAnswered()
{
    static QList<QPointer<QWidget>> dialogs;
    return dialogs;
}

// Answers the next modal dialog of type T with act as soon as it is the active modal widget;
// a dialog that never comes is a failure (and whatever modal is up then is closed).
template <class T>
void WhenModal(std::function<void(T&)> act, const char* what)
{
    auto* timer = new QTimer;
    timer->setInterval(20);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    const std::string name = what;
    QObject::connect(timer, &QTimer::timeout, [timer, act, clock, name] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<T*>(modal); dialog && !DialogsBeingAnswered().contains(dialog)) {
            timer->stop();
            timer->deleteLater();
            DialogsBeingAnswered().append(dialog);
            act(*dialog);
            DialogsBeingAnswered().removeAll(dialog);
            return;
        }
        if (clock->elapsed() > kUserPatienceMs) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << name << " never came";
            if (modal)
                modal->close();
        }
    });
    timer->start();
}

// Every text a dialog shows, for the failure report.
inline QString ShownTexts(QWidget* dialog)
{
    QStringList texts{dialog->windowTitle()};
    for (const QLabel* label : dialog->findChildren<QLabel*>())
        if (label->isVisible() && !label->text().isEmpty())
            texts << label->text();
    return texts.join(u" | ");
}

// A modal dialog that no answer takes (a refusal, an error the day did not expect) fails the
// test with what it says and is closed, so the day goes on instead of waiting for a user.
class UnexpectedDialogWatch {
public:
    UnexpectedDialogWatch()
    {
        m_timer.setInterval(50);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Check(); });
        m_timer.start();
    }

private:
    void Check()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != m_seen) {
            m_seen = modal;
            m_since.start();
            return;
        }
        if (!modal || DialogsBeingAnswered().contains(modal) || m_since.elapsed() < kUnansweredMs)
            return;
        ADD_FAILURE() << "a dialog nobody expected: " << ShownTexts(modal).toStdString();
        m_seen = nullptr;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }

    static constexpr int kUnansweredMs = 3000; // an expected dialog is answered within 20 ms
    QTimer m_timer;
    QPointer<QWidget> m_seen;
    QElapsedTimer m_since;
};

// The display texts of the children of parent, in the order drawn.
inline QStringList ShownChildren(const QAbstractItemModel& model, const QModelIndex& parent = QModelIndex(),
                                 int column = 0)
{
    QStringList out;
    for (int r = 0; r < model.rowCount(parent); ++r)
        out << model.index(r, column, parent).data().toString();
    return out;
}

// The row drawn with caption below parent, or an invalid index.
inline QModelIndex ShownChild(const QAbstractItemModel& model, const QModelIndex& parent, const QString& caption)
{
    for (int r = 0; r < model.rowCount(parent); ++r) {
        const QModelIndex i = model.index(r, 0, parent);
        if (i.data().toString() == caption)
            return i;
    }
    return {};
}

// The node reached by its captions from the top, each level expanded on the way as a user
// opens it; invalid when a caption is not drawn.
inline QModelIndex ShownPath(QTreeView& tree, const QStringList& captions)
{
    QModelIndex at;
    for (const QString& caption : captions) {
        if (at.isValid())
            tree.expand(at);
        at = ShownChild(*tree.model(), at, caption);
        if (!at.isValid())
            return {};
    }
    return at;
}

inline QMimeData* FileDragData(const QStringList& paths)
{
    auto* mime = new QMimeData;
    QList<QUrl> urls;
    for (const QString& p : paths)
        urls << QUrl::fromLocalFile(p);
    mime->setUrls(urls);
    return mime;
}

// A drag of files from another program onto the row of target: enter, move, and the drop when
// the tree took the move. True when the drop was taken.
inline bool DragFilesOnto(QTreeView& tree, const QModelIndex& target, const QStringList& paths)
{
    std::unique_ptr<QMimeData> mime(FileDragData(paths));
    tree.scrollTo(target);
    const QPoint pos = tree.visualRect(target).center();
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QDragEnterEvent enter(pos, actions, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(tree.viewport(), &enter);
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(pos, actions, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(tree.viewport(), &move);
    if (!move.isAccepted())
        return false;
    QDropEvent drop(QPointF(pos), actions, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(tree.viewport(), &drop);
    return drop.isAccepted();
}

} // namespace kvtest

#pragma once
// The main window's named actions. Every path that runs an action (its menu entry or button,
// a key, another handler) goes through Execute, which first updates the action and then does
// nothing while it is disabled; the handlers therefore never test their preconditions again.

#include "mainwindow/actions/ActionRules.h"

#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>

class QAction;
class QWidget;

class TActionRegistry {
public:
    using THandler = std::function<void()>;
    using TInputsProvider = std::function<TActionInputs()>;
    // An action's own update handler (in place of the shared one).
    using TOwnUpdate = std::function<void(QAction*)>;
    // Applies a rule result to a control that is not an action (a button, a panel).
    using TControlApplier = std::function<void(const TActionState&)>;

    // inputs is asked once per update; errors of handlers are shown over errorParent.
    explicit TActionRegistry(TInputsProvider inputs, QWidget* errorParent = nullptr);
    ~TActionRegistry();
    TActionRegistry(const TActionRegistry&) = delete;
    TActionRegistry& operator=(const TActionRegistry&) = delete;

    // An action updated by the shared rules (DimNeuActionUpdate). Its triggered signal runs
    // Execute. Registering a name again replaces the earlier entry.
    void Register(const QString& name, QAction* action, THandler handler);
    // An action with its own update handler.
    void Register(const QString& name, QAction* action, THandler handler, TOwnUpdate update);
    // A control the shared rules govern that is no action of its own.
    void RegisterControl(const QString& name, TControlApplier apply);

    QAction* Action(const QString& name) const; // nullptr when not registered
    QStringList Names() const;                   // every registered action, by name

    // Runs the update handler of the named action: its own one, or else the shared one, which
    // sets every registered action and control the rules list.
    void Update(const QString& name);
    // The idle update: the shared rules once, then every own update handler.
    void UpdateAll();

    // Updates the action, then runs its handler when it is enabled, under the error guard.
    // True when the handler ran and finished without an exception.
    bool Execute(const QString& name);

    static void ApplyState(QAction* action, const TActionState& state);

private:
    struct TEntry {
        QPointer<QAction> Action;
        THandler Handler;
        TOwnUpdate OwnUpdate;
        QMetaObject::Connection Triggered;
    };

    void Add(const QString& name, QAction* action, THandler handler, TOwnUpdate update);
    void ApplySharedRules();

    TInputsProvider m_inputs;
    QPointer<QWidget> m_errorParent;
    std::map<QString, TEntry> m_actions;
    std::map<QString, TControlApplier> m_controls;
};

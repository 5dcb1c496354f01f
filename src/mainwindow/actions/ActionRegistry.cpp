/*
 * Keeps the window's actions under their names and runs them through one gate. A trigger or a call
 * by name lands in Execute, which refreshes the action's state and runs its handler only if the
 * action is then enabled. The refresh uses either the action's own update handler or the shared
 * rules, whose results are matched by name against the action map and the control map. Handlers
 * can change these maps while they run, so they are copied out of their entries first.
 */
#include "mainwindow/actions/ActionRegistry.h"

#include "mainwindow/ApplicationEvents.h"

#include <QAction>
#include <QWidget>
#include <QtGlobal>

#include <utility>
#include <vector>

TActionRegistry::TActionRegistry(TInputsProvider inputs, QWidget* errorParent)
    : m_inputs(std::move(inputs)), m_errorParent(errorParent)
{
}

// The connections have the action as their context object, not the registry, so Qt would not cut
// them when the registry goes.
TActionRegistry::~TActionRegistry()
{
    // The actions may outlive the registry; their signals must not reach it then.
    for (auto& [name, entry] : m_actions)
        QObject::disconnect(entry.Triggered);
}

void TActionRegistry::Register(const QString& name, QAction* action, THandler handler)
{
    Add(name, action, std::move(handler), {});
}

void TActionRegistry::Register(const QString& name, QAction* action, THandler handler,
                               TOwnUpdate update)
{
    Add(name, action, std::move(handler), std::move(update));
}

void TActionRegistry::Add(const QString& name, QAction* action, THandler handler, TOwnUpdate update)
{
    Q_ASSERT(action);
    // The connection finds its handler by name, so an old action left connected would run the new
    // entry's handler.
    if (const auto old = m_actions.find(name); old != m_actions.end())
        QObject::disconnect(old->second.Triggered);
    TEntry entry{action, std::move(handler), std::move(update), {}};
    // Menu entries, buttons and shortcuts take the same road as a call from code.
    entry.Triggered = QObject::connect(action, &QAction::triggered, action,
                                       [this, name] { Execute(name); });
    m_actions[name] = std::move(entry);
}

void TActionRegistry::RegisterControl(const QString& name, TControlApplier apply)
{
    m_controls[name] = std::move(apply);
}

QAction* TActionRegistry::Action(const QString& name) const
{
    const auto it = m_actions.find(name);
    // Also null for a registered action that has since been deleted, because the QPointer clears
    // itself.
    return it == m_actions.end() ? nullptr : it->second.Action.data();
}

QStringList TActionRegistry::Names() const
{
    QStringList names;
    for (const auto& [name, entry] : m_actions)
        if (entry.Action)
            names << name;
    return names;
}

void TActionRegistry::ApplyState(QAction* action, const TActionState& state)
{
    if (state.Enabled)
        action->setEnabled(*state.Enabled);
    if (state.Visible)
        action->setVisible(*state.Visible);
    if (state.Caption)
        action->setText(*state.Caption);
}

void TActionRegistry::ApplySharedRules()
{
    // One snapshot serves the whole pass, so the results agree with each other.
    const TActionStates states = DimNeuActionUpdate(m_inputs());
    for (auto it = states.cbegin(); it != states.cend(); ++it) {
        if (const auto a = m_actions.find(it.key()); a != m_actions.end() && a->second.Action)
            ApplyState(a->second.Action, it.value());
        if (const auto c = m_controls.find(it.key()); c != m_controls.end() && c->second)
            c->second(it.value());
    }
}

void TActionRegistry::Update(const QString& name)
{
    const auto it = m_actions.find(name);
    if (it == m_actions.end())
        return;
    if (it->second.OwnUpdate) {
        // Copies: the update handler may replace its own entry.
        const TOwnUpdate update = it->second.OwnUpdate;
        const QPointer<QAction> action = it->second.Action;
        if (action)
            update(action);
        return;
    }
    ApplySharedRules();
}

void TActionRegistry::UpdateAll()
{
    ApplySharedRules();
    // Copies: an update handler may register or replace actions.
    std::vector<std::pair<TOwnUpdate, QPointer<QAction>>> own;
    for (const auto& [name, entry] : m_actions)
        if (entry.OwnUpdate)
            own.emplace_back(entry.OwnUpdate, entry.Action);
    // Runs after the shared rules, so where both set the same property the own handler has the
    // last word.
    for (const auto& [update, action] : own)
        if (action)
            update(action);
}

bool TActionRegistry::Execute(const QString& name)
{
    if (m_actions.find(name) == m_actions.end()) {
        qWarning("Unknown action %s", qUtf8Printable(name));
        return false;
    }
    bool ran = false;
    const bool clean = RunGuarded(
        [this, &name, &ran] {
            // Inside the guard, so an exception from the update is caught too. The entry is looked
            // up only afterwards, because the update may have replaced it.
            Update(name);
            const auto it = m_actions.find(name);
            if (it == m_actions.end() || !it->second.Action || !it->second.Action->isEnabled())
                return;
            // A copy: the handler may replace its own entry.
            const THandler handler = it->second.Handler;
            // Set before the call: an empty handler still counts as run, while one that throws
            // leaves ran true and clean false, so the result is false.
            ran = true;
            if (handler)
                handler();
        },
        m_errorParent);
    return ran && clean;
}

/*
 * Keeps a stack of nonzero states; each call reports the state now on top and the cursor change.
 */
#include "mainwindow/actions/StatusNesting.h"

TStatusNesting::TStep TStatusNesting::Set(uint8_t state)
{
    if (state != 0) {
        m_states.push_back(state);
        return {state, TCursorStep::Push};
    }
    if (m_states.empty())
        return {0, TCursorStep::None};
    m_states.pop_back();
    return {m_states.empty() ? uint8_t(0) : m_states.back(), TCursorStep::Pop};
}

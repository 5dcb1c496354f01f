#pragma once
// The nesting of status states. Every operation sets a state other than 0 when it starts and
// 0 when it ends; operations may run inside one another (an assignment started during a
// search, a database opened during start-up). An inner end must not end the outer one: the
// window stays busy until the outermost operation has ended, and the status bar goes back to
// the text of the operation still running.

#include <cstdint>
#include <vector>

class TStatusNesting {
public:
    enum class TCursorStep { Push, Pop, None };
    struct TStep {
        uint8_t Shown = 0;        // the state whose text the status bar shows now
        TCursorStep Cursor = TCursorStep::None;
    };

    // A state other than 0 opens a level and pushes its cursor; 0 closes the innermost level
    // and pops its cursor. A 0 with no level open changes nothing, so it cannot take away a
    // busy cursor that someone else pushed.
    TStep Set(uint8_t state);

    bool Busy() const { return !m_states.empty(); }
    // The state whose text the status bar shows.
    uint8_t Shown() const { return m_states.empty() ? uint8_t(0) : m_states.back(); }
    int Depth() const { return static_cast<int>(m_states.size()); }

private:
    std::vector<uint8_t> m_states;
};

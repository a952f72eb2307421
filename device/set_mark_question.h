#pragma once
// The question the record read asks when the newest recording is still
// running: stop it and start a new one, so the recording read is closed.
// The main window answers it; the device layer only knows this interface.

class T_Set_Mark_Question {
public:
    virtual ~T_Set_Mark_Question() = default;
    // Runs in the main thread while the record read waits.
    // 0 no mark, 1 set a mark, 2 set a mark and synchronise the device clock.
    virtual int ask_set_a_mark() = 0;
};

namespace set_mark {
constexpr int noMark = 0;
constexpr int setMark = 1;
constexpr int setMarkAndSyncClock = 2;
} // namespace set_mark

#pragma once
// The record read: the pages of the recordings ticked in the table of
// contents go into the device handler's page memory, one recording each with
// a copy of the device description. When the newest recording is still
// running, the user is asked to "Set a Mark" first, which closes it.

#include "device/device_thread.h"
#include "device/set_mark_question.h"

#include "core/YUtils.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>

class TRecord_Read_Thread final : public T_Exchange_Thread {
public:
    // `question` is answered in the thread of `hWnd` (the main thread) while
    // this thread waits; without one the answer is "no mark".
    TRecord_Read_Thread(QObject* hWnd, T_Device_Handler& handler, T_Set_Mark_Question* question);
    ~TRecord_Read_Thread() override;

    // The answer to the last "Set a Mark" question (0 before any).
    int setMark_zustand() const { return f_setMark_zustand.load(); }
    // Tests fix the computer's clock that a synchronised mark writes to the device.
    void setClock(std::function<TDateTime()> now) { f_now = std::move(now); }

protected:
    void Execute() override;

private:
    enum class Mark { Done, Failed, Refused };
    using Item5 = std::array<std::uint8_t, 5>;

    bool pass();
    int ask_set_a_mark();
    // Up to six runs of "Set a Mark"; false when the mark could not be set.
    bool set_mark_with_tries(int answer);
    Mark set_a_mark(int answer);
    // Up to four tries of one bus step, each logged; on failure logs `error`.
    bool step(const std::function<QString(int)>& tryText, const QString& error,
              const std::function<std::int16_t()>& op);
    bool read_record(int place, const T_Rec& entry);
    bool readPage(int page, bool pauseAfterFailure, std::array<std::uint8_t, 64>& bytes);

    T_Set_Mark_Question* f_question;
    std::int32_t f_Total_pages = 0;
    std::int32_t f_counter = 0;
    std::atomic<int> f_setMark_zustand{0};
    bool f_mark_stopped = false; // the window was told the record stopped
    std::function<TDateTime()> f_now;
};

#pragma once
// Every test binary runs with HOME and the XDG folders inside a temporary
// folder, so no test reads or writes the real user's data.

#include <QString>

namespace testenv {

// How long a test waits for the program at most: far beyond what any working
// run needs, also on a slow machine busy with other work, so a wait that ends
// here has found a fault, not a slow machine.
constexpr int patienceMs = 5 * 60 * 1000;

// How long the program's bus waits for a simulated logger's answer in the
// tests: far beyond what the logger needs, also in a sanitizer build on a
// machine whose processors are all busy, so a missing answer is the logger's
// silence and never a slow machine. A test that expects no answer waits this out.
constexpr int answerWaitMs = 2000;

// Called first in main, before any thread: as root, the process takes a
// mount namespace of its own whose mounts reach no other process and end
// with it. Where the system refuses one, nothing changes.
void takePrivateMounts();
// Whether a test may mount a disk: only inside that namespace, so a test
// that fails half-way leaves no mount on the machine.
bool mountsArePrivate();
// The temporary home of this test process.
QString home();
// A fresh, empty folder below the temporary home (removed at exit).
QString freshDir(const QString& name);
// The folder of the test binaries, where the programs and cfg/ etc. stand.
QString binDir();
// Writes bytes to a file, creating folders; returns false on failure.
bool writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);
// The text of a UTF-16 (little-endian) file after its byte-order mark: exactly
// the file's bytes, never what lies in memory after them.
QString readUtf16File(const QString& path);
// The system's words for an error number in this process's language, as the
// programs show them to the user.
QString systemText(int error);
// The processor time of this process so far, in seconds: what a piece of work
// cost, however many other programs share the machine's processors. Costs are
// compared within one run, never against a fixed bound.
double processorSeconds();

} // namespace testenv

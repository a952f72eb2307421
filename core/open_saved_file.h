#pragma once
// A file the program has just saved for the user to look at (a PDF, say),
// opened with the desktop's program for it; when none opens it the user is
// told where the file is, so the saved file is not lost from sight.

class QString;
class QWidget;

// True when a program took the file.
bool open_saved_file(QWidget* parent, const QString& path);

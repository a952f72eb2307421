#pragma once
// What an output the programs write for the user (an export, a table export,
// a converted file, a saved copy, a report) may be written over. Every such
// write passes here: never over a logger's recording, never over a file the
// programs keep, and the outputs of one run keep apart.

#include "data/xml_kind.h"

#include <QByteArray>
#include <QFileInfo>
#include <QHash>
#include <QString>

#include <functional>
#include <vector>

namespace IniKeys {
struct FolderKey;
}

// A logger's recording (WZ5 or EJU, in any letter case): only ever read by
// the exports and converters.
bool is_recording_file(const QFileInfo& file);

// A file the programs keep for themselves: the settings, the lock they are
// written under, the catalogue and its journals, the schema script, the
// channel-name files of the data root, and every file of the program's
// folder, the templates, the help files and the log files.
bool is_program_file(const QString& path);

// One of the files the programs keep under a name of their own: the
// settings, the lock they are written under, the schema script, the log
// written now, and the channel names, the series looks (with their lock) and
// the manual readings' captions of the data root.
bool is_program_named_file(const QString& path);

// The catalogue or one of the journals the database keeps beside it.
bool is_catalogue_file(const QString& path);

// The settings of the folders the outputs for the user go to.
const std::vector<IniKeys::FolderKey>& output_folder_keys();

// Why an output for the user may not be written to `path`: the path and the
// reason, for the user. Empty when it may. `may_replace_recording` is for a
// save of a recording as a recording, which the user confirmed.
QString output_target_refusal(const QString& path, bool may_replace_recording = false);

// Why a configuration or a print template the user saves may not go to
// `path`: as for an output, except that it may replace a file of its own kind
// wherever that lies, and a template may be made in the templates folder.
// Empty when it may; `target` (when given) receives the file the path leads to.
QString saved_document_refusal(const QString& path, T_Xml_Kind kind, QString* target = nullptr);

// Writes an output for the user as a whole (through a link to its target);
// false, with `error` naming the path and the cause, when the target is
// refused or cannot be written. The old file stays whole then.
bool write_user_output(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Makes the folder an output for the user goes into; false, with `error`
// saying why, when its drive is away (nothing is then made under the bare
// mount point) or it cannot be made (`cannot` followed by the folder).
bool make_output_folder(const QString& folder, const QString& cannot, QString* error = nullptr);

class TVPEngine;
// The engine's document as PDF, written as an output for the user the same way.
bool write_user_document(TVPEngine& engine, const QString& path, QString* error = nullptr);

// A path with its folders' links resolved, and the file's when it exists:
// two names of one file give the same text.
QString resolved_path(const QString& path);

// `path`, or, when `taken` says so of it, the first name made of its stem,
// "_2", "_3" ... and its extension that is not taken.
QString numbered_path(const QString& path, const std::function<bool(const QString&)>& taken);

// The outputs of one run (an export of all recordings, a batch conversion):
// which input each path was written from, so an output of the same run is
// never replaced without a word.
class T_Output_Run {
public:
    // The input whose output `path` is in this run; empty when none.
    QString written_from(const QString& path) const;
    void note_written(const QString& path, const QString& from);
    // `path`, or, when the run wrote it already, the first free name made of
    // its stem, "_2", "_3" ... and its extension.
    QString distinct_path(const QString& path) const;
    // Makes `path` distinct when the run wrote it already, for the output of
    // `from`; returns the line that says whose output kept the name and
    // where this one goes, empty when `path` stays.
    QString make_distinct(QString& path, const QString& from) const;
    void clear() { m_from.clear(); }
    bool empty() const { return m_from.isEmpty(); }

private:
    QHash<QString, QString> m_from;
};

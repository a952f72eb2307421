#pragma once
// What the main window does once at its creation beyond its own frame: the
// first-start dialogs, the file association checked and repaired, dropped
// files taken, and the offer to move the user data to the documents folder.

class QDialog;
class QWidget;
class Tmain_Form;

namespace first_start {

// Writes the WZ5 association again when it does not open this program.
void check_association();
// Called by the main window while it is being created.
void on_create(Tmain_Form& w);

// Shows one of our dialogs modally through the prompt service; its modal result.
int show_modal(QDialog& d, QWidget* parent);
// Whether the user-data dialog is offered: only an administrator chooses where users keep their data.
bool admin_dialog_wanted();
// The five first-start dialogs in order, when the store asks for them. False
// when the user quit the configuration: the start ends and the next start
// asks again.
bool run_dialogs(QWidget* parent, bool with_admin);
// Offers the move of the user data until the user has decided.
void offer_documents_folder(QWidget* parent);

} // namespace first_start

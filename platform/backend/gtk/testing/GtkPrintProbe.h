#pragma once
// The open print or page-setup dialog as tests see it, and a user's choices
// in it made where keys cannot reach (a printer picked in its list, the file
// Print to File writes named in its file chooser, a paper chosen). Keys go
// through ZxProbe::FocusOpenDialog and ZxProbe::PressKey. No GTK header is
// needed to use it.

#include <string>
#include <vector>

namespace ZxPrintProbe {

// Whether the innermost open dialog is the print dialog, or the page-setup
// dialog.
bool PrintDialogOpen();
bool PageSetupOpen();
// The open print or page-setup dialog's title; empty when none is open.
std::string Title();
// Whether the print dialog lets the user choose which pages to print (a
// range, the current page or the selection).
bool OffersPageChoice();
// The printers the print dialog lists, and the one selected (empty while
// none is).
std::vector<std::string> Printers();
std::string SelectedPrinter();
// Selects a printer in the print dialog's list, as a click on it would.
bool SelectPrinter(const std::string& name);
// Names the file the selected printer writes in its file button's chooser,
// and presses Enter there; false when the printer writes no file. The
// chooser checks the name in the background before it answers and goes.
bool SetOutputFile(const std::string& path);
// Opens the chooser of the file the selected printer writes, as a click on
// its file button does (GTK's own dialog over the print dialog); false when
// the printer writes no file.
bool OpenOutputFileChooser();
// The file the selected printer writes as the print dialog has it now;
// empty when it writes none (or no print dialog is open).
std::string OutputFile();
// Whether the print dialog shows the file the selected printer writes (its
// file button) in sight: drawn, and inside every part that holds it (the
// dialog's content, scrolled where the work area is too small for it, not
// past it).
bool OutputFileInSight();
// Where the file the selected printer writes stands once the print dialog
// shows it: empty where it is in sight (OutputFileInSight), else what is
// wrong. It waits until the dialog has drawn the file button and caught up
// with all asked of it (ZxDisplayWait: laid out, a frame run), and then
// judges once, so that a file laid out of sight fails at once, not at a
// wait's limit; from a look inside the dialog's loop too.
std::string WhyTheOutputFileIsOutOfSight();
// Whether the print dialog's Print button takes a press (GTK holds it back
// while it asks a printer for its details).
bool CanPrint();
// The paper (GTK's name, "iso_a4"), orientation and copies the open print or
// page-setup dialog shows.
std::string PaperShown();
bool LandscapeShown();
int CopiesShown();
// Chooses a paper (GTK's name) and orientation in the open page-setup
// dialog, as its lists would, and leaves the keyboard focus on Apply.
bool ChoosePaper(const std::string& paperName, bool landscape);

// The settings a print dialog keeps once confirmed, as one confirmed with
// `printer` writing to `uri` (GIO's: "sftp://host/notes.pdf" names a file
// of no folder of this machine's) would keep them; with `uri` empty, none,
// as before any dialog.
void KeepSettingsWritingTo(const std::string& printer, const std::string& uri);

}  // namespace ZxPrintProbe

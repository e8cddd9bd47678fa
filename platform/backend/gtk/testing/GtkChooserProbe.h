#pragma once
// The open file or folder chooser as tests see it: the folder it shows, and
// keys typed into it through the X server's test extension, as a user's.
// No GTK header is needed to use it.

#include <cstddef>
#include <string>
#include <vector>

namespace ZxChooserProbe {

// Whether a file or folder chooser is open: the innermost open dialog, or
// the chooser GTK shows over it by itself (the one of the file Print to
// File writes), which the calls below look at then.
bool IsOpen();
// The open chooser's title; empty when none is open.
std::string Title();
// The folder the open chooser shows; empty when none is open.
std::string CurrentFolder();
// Whether the open chooser's selected filter lets a file of this name show;
// false when none is open or it has no filter.
bool FilterShows(const std::string& fileName);
// Types `text` into the open chooser, given the X keyboard focus first (as
// ZxProbe::TypeText types); false when none is open, a key is missing, or
// the chooser did not hold the keyboard as a character went (nothing typed
// from there on).
bool Type(const std::string& text);
// Presses and releases one key by its GDK name ("Return", "Escape"), with
// Ctrl held around it when `withControl`, the same way: false and nothing
// sent while the chooser does not hold the keyboard.
bool Press(const char* gdkKeyName, bool withControl = false);
// The names of the open chooser's filters, in order.
std::vector<std::string> FilterNames();
// Selects the open chooser's filter `index` as a choice in its list would;
// false when there is no such filter.
bool SelectFilter(size_t index);
// Whether the open chooser has the keyboard (the X server's focus) and it is
// in its name box (the entry a typed name or path goes to).
bool NameBoxHasKeyboard();
// The text of the open chooser's name box; empty without one.
std::string CurrentName();
// Whether the open chooser has the keyboard: the X server's focus, which a
// window manager gives a new window in its own time.
bool HasKeyboard();
// Whether the open chooser is on the screen and lists the folder it shows
// (GTK reads a folder in the background): its list of files has rows, or
// GTK has handed the view a list of a folder that holds nothing to show.
bool FolderListed();
// The paths the open chooser would take now: the files and folders its
// list selects, in the list's order, or the one its name box names (a save
// chooser's, whatever its list selects); none when none is open.
std::vector<std::string> Selected();
// How many rows of the open chooser's list of files are selected.
size_t RowsSelected();
// Whether the open chooser's list of files (a folder's or a search's) shows
// one file, of that name (a search found it, and nothing else).
bool ListShowsOnly(const std::string& fileName);
// The text of the open chooser's entry that holds its keyboard focus (the
// name box, the location entry or the search entry); empty when no entry
// does.
std::string TypedText();
// Whether the open chooser's location entry has looked at the folder its
// text names: read its names, or found it is not there (where GTK's open
// and folder choosers complete what is typed; a save chooser's never
// does); false without a location entry.
bool LocationFolderLooked();
// The label of the open chooser's button that takes the choice ("_Save",
// "_Open"); empty when none is open.
std::string AcceptLabel();
// Holds the open chooser's file chooser (the widget inside its dialog), as
// GTK's own work still under way for it does (a file's details being read),
// until LetTheChooserGo; false when none is open.
bool HoldTheChooser();
void LetTheChooserGo();
// What GTK keeps in the user's settings of the file choosers, for the next
// one to open with: the size the last one had (as a chooser left on a
// larger screen, or at another display scale, keeps it; -1 x -1 for none),
// and that one without a folder of its own opens in the recently used
// files ("recent") or the folder the program was started in ("cwd").
void RememberChooserSize(int width, int height);
void RememberChooserStart(const char* mode);
// Whether a timer or idle of GTK's own is still to come for the innermost
// open dialog (a chooser reads its name box anew a moment after each
// change, a print dialog marks conflicting options when idle), or for the
// chooser held.
bool TimersLeft();

}  // namespace ZxChooserProbe

// ui-script: runs the program in this process on the headless display and
// drives it from a script read on standard input. See kUsage.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/testing/FreedMemory.h"
#include "tests/tools/ui-script/ScriptLine.h"
#include "tests/tools/ui-script/ScriptRunner.h"

namespace {

// Reads a whole script from standard input, runs the program against it in this process, then
// prints the checks that only make sense once the program has ended. main sorts the parsed lines
// into three groups: actions for ScriptRunner, memory searches kept for the end, and watches on
// freed blocks that start while the script is still being read. The runner prints its own output
// as it goes, and the kept checks follow in script order, memory before freed blocks. The text
// below is what --help prints, so it has to change together with the verbs and the output.
constexpr char kUsage[] =
    "Usage: ui-script [--help] [-- PROGRAM-WORDS...] < SCRIPT\n"
    "Runs the program without a display and drives it from SCRIPT, one action a line.\n"
    "Words after -- are the program's command line. HOME and XDG_CONFIG_HOME are\n"
    "taken as given: point them at a folder of the run's own.\n"
    "\n"
    "Replies for what comes later (queued in script order):\n"
    "  dialog choose PATH | dialog cancel   the next file or folder chooser\n"
    "  answer ok|yes|no|cancel              the next message box\n"
    "  cancel-at STEP                       cancels the next top-level progress\n"
    "                                       report when it reaches STEP\n"
    "  print-dialog PATH | print-dialog cancel\n"
    "                                       the next print dialog: print to the\n"
    "                                       PDF file PATH, or cancel\n"
    "  page-setup ok|cancel                 the next page-setup dialog\n"
    "A chooser or print dialog with no reply queued is cancelled; a box gets its\n"
    "default button.\n"
    "\n"
    "Actions, one at a time as a person would take them: each starts when the\n"
    "one before it has ended, with the operation it started (its progress report\n"
    "and its questions); inside an operation only the replies above act:\n"
    "  send CODE [VALUE]    sends an event as a window would; VALUE is\n"
    "                       bool B | int N | float F | string \"T\" | strings \"A\" \"B\" ...\n"
    "                       | secret HEX (a string whose bytes' complements HEX\n"
    "                       gives, as for memory)\n"
    "  query CODE           prints the reply (CODE: VALUE, or CODE: none)\n"
    "  watch CODE           prints every later notification of CODE\n"
    "  editor \"TEXT\"        the editor pane's text, sent as a key release sends it\n"
    "  clipboard            prints the clipboard's text\n"
    "  type \"TEXT\"          types into the window with the keyboard focus\n"
    "  click CODE           clicks the middle of the layout's window that raises\n"
    "                       CODE (a button, check box or text box)\n"
    "  wait MS              moves the clock on\n"
    "  sweep                waits for the start's sweep of what interrupted runs\n"
    "                       left (its alerts come from a timer after the start)\n"
    "                       and shows what it says\n"
    "  quit                 the Exit command; close: closes the frame\n"
    "  memory NAME HEX      looks through this process's memory for the bytes\n"
    "                       whose complements HEX gives (so the script holds no\n"
    "                       copy of them); prints where (MEMORY NAME: ADDRESS in\n"
    "                       MAPPING, eight at most), or MEMORY NAME: none, or\n"
    "                       MEMORY NAME: unreadable when it cannot read it\n"
    "  memory-at-exit NAME HEX\n"
    "                       the same once the program has ended\n"
    "  freed NAME HEX       looks through every block freed from the program's\n"
    "                       start to its end for the bytes (given as for memory);\n"
    "                       prints at the end FREED NAME: none, or FREED NAME: N\n"
    "                       blocks, the largest B bytes, for the program's own\n"
    "                       blocks (the stack of each such free goes to standard\n"
    "                       error), then FREED NAME: N blocks of LIBRARY for each\n"
    "                       library that allocated some for itself (that freed\n"
    "                       them, without the sanitizers); FREED NAME: not\n"
    "                       watched when no watch could start\n"
    "  dumps                prints what the process asked against core dumps:\n"
    "                       DUMPS: dumpable N, core limit BYTES|unlimited\n"
    "A script that looks through memory or freed blocks prints the texts put\n"
    "into the editor as their length only (EDITOR: N bytes).\n"
    "Texts are in double quotes with the escapes \\\" \\\\ \\n \\r \\t \\xNN. Blank lines\n"
    "and lines starting with # are skipped. When the script ends the frame is\n"
    "closed.\n"
    "\n"

    "Output, one line each, in order: messages (KIND: title | text), boxes\n"
    "(BOX: text | second line | ... -> answer), choosers (DIALOG: title |\n"
    "start -> path or cancel), print dialogs (PRINT: printer -> path or\n"
    "cancel, PAGE-SETUP: printer -> ok or cancel), progress (PROGRESS: title\n"
    "n/count, PROGRESS: end), replies and watched events (CODE: VALUE), texts\n"
    "put into the editor (EDITOR: \"TEXT\"), the clipboard (CLIPBOARD:\n"
    "\"TEXT\"), \"exit N\" with the program's code, and last the checks made\n"
    "at exit. Messages, choosers and print dialogs show control characters,\n"
    "bytes that are no UTF-8 and \\ escaped (\\n, \\x1b, \\\\), as the program\n"
    "shows a name in a box (whose lines it has escaped so) and on standard\n"
    "error.\n"
    "\n"
    "Exit status: 0 after a run; 2 when a line cannot be read or carried out\n"
    "(ERROR: line N: ...), or the program does not end after the script, or an\n"
    "operation waits for input that no line gives while it runs (ERROR: ...):\n"
    "the program's timers get a minute of the run's clock to end it.\n";

}  // namespace

// Returns 0 after a completed run whatever the program's own exit code or the checks' findings,
// and 2 for an unknown option or a line that does not parse. A caller learns the findings from the
// printed lines, not from the status.
int main(int argc, char** argv) {
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) {
    // The first argument settles the outcome, since each branch of the loop returns or breaks. A
    // --help after -- therefore goes to the program as one of its words.
    if (std::strcmp(argv[i], "--help") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--") == 0) {
      // The words start after the -- itself and may be none: with "ui-script -- a b", argc is 4
      // and i is 1, so the range from argv + 2 to argv + 4 gives a and b.
      words.assign(argv + i + 1, argv + argc);
      break;
    }
    std::fprintf(stderr, "ui-script: unknown option %s (see --help)\n", argv[i]);
    return 2;
  }
  std::vector<ScriptLine> lines;
  std::vector<ScriptLine> memoryChecks;
  std::vector<std::pair<std::string, int>> freedWatches;
  std::string text;
  // The script is read to its end before the program starts, so a mistake in the last line stops
  // the run before any action is taken. The count goes up for skipped lines too, which keeps it
  // equal to the line's place in the script.
  for (int number = 1; std::getline(std::cin, text); ++number) {
    ScriptLine line;
    bool skip = false;
    std::string error;
    if (!ParseScriptLine(text, line, skip, error)) {
      PrintLine("ERROR: line " + std::to_string(number) + ": " + error);
      return 2;
    }
    // The parser is not given the number, so it is set here, before the line is copied into a
    // list; the runner's errors name the line by it.
    line.lineNumber = number;
    if (skip) continue;
    // Kept out of the runner's lines, which are carried out while the program is still running.
    if (line.verb == ScriptLine::Verb::MemoryAtExit) {
      memoryChecks.push_back(line);
    } else if (line.verb == ScriptLine::Verb::Freed) {
      // The watch starts here, ahead of the runner, so that blocks freed during the program's
      // start are covered as well. Only the name and the watch's number are kept for the report.
      freedWatches.emplace_back(line.text, ZhWatchFreedBlocks(line.complements));
    } else {
      lines.push_back(line);
    }
  }
  // One search of any kind hides the editor texts for the whole run, because a text kept for
  // printing would be a copy made by the tool itself. The two other lists are tested separately,
  // as their lines never enter this one. This has to be worked out before the lines are moved into
  // the runner.
  const bool showTexts = std::none_of(lines.begin(), lines.end(),
                                      [](const ScriptLine& line) { return line.verb == ScriptLine::Verb::Memory; }) &&
                         memoryChecks.empty() && freedWatches.empty();
  ScriptRunner runner(std::move(lines), showTexts);
  // The returned exit code is not needed, as Run prints it. When the run fails, Fail ends the
  // process with status 2 and none of the checks below are made.
  runner.Run(words);
  for (const ScriptLine& check : memoryChecks) PrintMemoryCheck(check);
  for (const auto& [name, watch] : freedWatches) {
    const ZhFreedFinding found = ZhFreedBlocksFound(watch);
    // Tested before the count, so that a watch that never started is not reported as a search that
    // found nothing.
    if (watch < 0) {
      PrintLine("FREED " + name + ": not watched");
    } else if (found.blocks == 0) {
      PrintLine("FREED " + name + ": none");
    } else {
      PrintLine("FREED " + name + ": " + std::to_string(found.blocks) + " blocks, the largest " +
                std::to_string(found.largest) + " bytes");
    }
    // Printed whatever the lines above said, since library blocks are counted apart: with no
    // blocks of the program's own and 2 of a library, the output is "none" followed by "2 blocks
    // of" that library.
    for (const auto& [library, blocks] : found.libraries)
      PrintLine("FREED " + name + ": " + std::to_string(blocks) + " blocks of " + library);
    if (found.left > 0)
      PrintLine("FREED " + name + ": " + std::to_string(found.left) + " blocks left holding it, uncleared");
  }
  return 0;
}

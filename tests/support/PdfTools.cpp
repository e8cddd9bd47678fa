/*
 * Runs command-line PDF tools on a file and turns what they print into values a test can check.
 * Each query goes through ZcRunTool, which waits for the tool's end and hands back its status and
 * standard output. The page's pixels take the same path: they come as a binary image on that
 * output and are then searched in memory.
 */
#include "tests/support/PdfTools.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "tests/support/ChildProcess.h"
#include "tests/support/TestSupport.h"

extern char** environ;

ZcToolRun ZcRunTool(const std::vector<std::string>& arguments) {
  ZcToolRun run;
  if (arguments.empty()) return run;
  ZcTempFolder folder;
  const std::string captured = folder.File("output");
  std::vector<char*> argv;
  // These pointers borrow the strings of `arguments`, which therefore must not change before the
  // spawn.
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // A file, not a pipe: nothing reads until the tool has ended, and a full pipe would block it for
  // good.
  posix_spawn_file_actions_addopen(&actions, 1, captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed) return run;
  const int exitCode = ZcExitOf(pid);
  // Both a signal's end (-2) and a wait given up (-1) become -1, so a status of 0 or more is the
  // tool's own.
  run.status = exitCode < 0 ? -1 : exitCode;
  run.output = ZcReadTestFile(captured);
  return run;
}

bool ZcReadPdfInfo(const std::string& path, ZcPdfInfo& info) {
  const ZcToolRun run = ZcRunTool({"pdfinfo", path});
  if (run.status != 0) return false;
  std::istringstream lines(run.output);
  for (std::string line; std::getline(lines, line);) {
    // Split at the first colon only, so "Title: A: B" keeps "A: B" as its title.
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    const std::string key = line.substr(0, colon);
    const size_t start = line.find_first_not_of(' ', colon + 1);
    const std::string value = start == std::string::npos ? std::string() : line.substr(start);
    if (key == "Pages") info.pages = std::atoi(value.c_str());
    if (key == "Title") info.title = value;
    // Reads "595.28 x 841.89 pts (A4)" as 595.28 and 841.89; the rest is ignored.
    if (key == "Page size") std::sscanf(value.c_str(), "%lf x %lf", &info.width, &info.height);
  }
  return true;
}

std::string ZcPdfText(const std::string& path, bool layout) {
  std::vector<std::string> arguments = {"pdftotext", "-enc", "UTF-8"};
  if (layout) arguments.push_back("-layout");
  arguments.push_back(path);
  arguments.push_back("-");
  return ZcRunTool(arguments).output;
}

bool ZcPdfStructureIsSound(const std::string& path, std::string& report) {
  const ZcToolRun run = ZcRunTool({"qpdf", "--check", path});
  report = run.output;
  return run.status == 0;
}

uint32_t ZcPdfPixels::At(int x, int y) const {
  // The top byte is 0 for every pixel inside, so this answer cannot be mistaken for a white one,
  // 0x00FFFFFF.
  if (x < 0 || y < 0 || x >= width || y >= height) return 0xFFFFFFFF;
  const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
  return (uint32_t{rgb[at]} << 16) | (uint32_t{rgb[at + 1]} << 8) | rgb[at + 2];
}

ZcPdfPixels::Box ZcPdfPixels::Ink(int threshold) const {
  Box box;
  box.left = width;
  box.top = height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t c = At(x, y);
      // Ink needs all three channels below the threshold: at 128, pure red (255, 0, 0) is not ink.
      if (static_cast<int>(c >> 16) >= threshold || static_cast<int>((c >> 8) & 0xFF) >= threshold ||
          static_cast<int>(c & 0xFF) >= threshold)
        continue;
      box.left = std::min(box.left, x);
      box.top = std::min(box.top, y);
      box.right = std::max(box.right, x);
      box.bottom = std::max(box.bottom, y);
    }
  }
  // Without ink, left and top would still hold the width and height they started with.
  if (box.right < 0) box = Box{};
  return box;
}

bool ZcRenderPdf(const std::string& path, int page, int dpi, int left, int top, int width, int height,
                 ZcPdfPixels& pixels) {
  const ZcToolRun run = ZcRunTool({"pdftoppm", "-f", std::to_string(page), "-l", std::to_string(page), "-r",
                                   std::to_string(dpi), "-x", std::to_string(left), "-y", std::to_string(top), "-W",
                                   std::to_string(width), "-H", std::to_string(height), "-aa", "no", "-aaVector",
                                   "no", path});
  if (run.status != 0) return false;
  // A binary PPM: "P6", width, height, 255, one blank, then the rows.
  std::istringstream header(run.output);
  std::string magic;
  int maximum = 0;
  header >> magic >> pixels.width >> pixels.height >> maximum;
  if (magic != "P6" || maximum != 255 || pixels.width <= 0 || pixels.height <= 0) return false;
  // Exactly one byte is skipped, as pixel bytes may themselves look like blanks. After "P6\n100
  // 50\n255\n" the read position is 13, so the rows start at 14.
  const size_t start = static_cast<size_t>(header.tellg()) + 1;
  const size_t bytes = static_cast<size_t>(pixels.width) * static_cast<size_t>(pixels.height) * 3;
  // Checked before the copy, which would otherwise run past the end of a truncated image.
  if (run.output.size() < start + bytes) return false;
  pixels.rgb.assign(run.output.begin() + static_cast<ptrdiff_t>(start),
                    run.output.begin() + static_cast<ptrdiff_t>(start + bytes));
  return true;
}

#include "foundation/ZcPaths.h"

namespace {

// Index of the last separator, -1 when there is none.
int32_t LastSeparator(const ZcString& path) {
  for (int32_t i = path.Length() - 1; i >= 0; --i) {
    if (IsPathSeparator(path[i])) return i;
  }
  return -1;
}

// Index of the file name's last dot, -1 when the file name has none.
int32_t LastDotOfFileName(const ZcString& path) {
  const int32_t nameStart = LastSeparator(path) + 1;
  for (int32_t i = path.Length() - 1; i >= nameStart; --i) {
    if (path[i] == '.') return i;
  }
  return -1;
}

ZcString Slice(const ZcString& path, int32_t begin, int32_t end) {
  if (end <= begin) return ZcString();
  return ZcString(path.Text() + begin, static_cast<size_t>(end - begin));
}

// "." or ".." as a whole first component: alone or followed by a separator.
bool StartsWithDots(const ZcString& path, int32_t dots) {
  if (path.Length() < dots) return false;
  for (int32_t i = 0; i < dots; ++i) {
    if (path[i] != '.') return false;
  }
  return path.Length() == dots || IsPathSeparator(path[dots]);
}

bool EndsWithSeparator(const ZcString& path) { return !path.IsEmpty() && IsPathSeparator(path[path.Length() - 1]); }

}  // namespace

void PathFileName(ZcString& out, const ZcString& path, bool withoutExtension) {
  const int32_t lastDot = LastDotOfFileName(path);
  const int32_t end = withoutExtension && lastDot >= 0 ? lastDot : path.Length();
  out = Slice(path, LastSeparator(path) + 1, end);
}

ZcString PathExtension(const ZcString& path, bool withDot) {
  const int32_t lastDot = LastDotOfFileName(path);
  if (lastDot < 0) return ZcString();
  const int32_t first = withDot ? lastDot : lastDot + 1;
  const int32_t end = path.Length() < lastDot + 5 ? path.Length() : lastDot + 5;
  return Slice(path, first, end);
}

void PathReplaceExtension(ZcString& path, const ZcString& extension) {
  const int32_t lastDot = LastDotOfFileName(path);
  ZcString result = lastDot >= 0 ? Slice(path, 0, lastDot + 1) : path;
  if (lastDot < 0) result.AppendChar('.');
  result.Append(extension);
  path = result;
}

void PathFolder(ZcString& out, const ZcString& path, bool withSeparator) {
  const int32_t lastSeparator = LastSeparator(path);
  int32_t end = withSeparator ? lastSeparator + 1 : lastSeparator;
  if (lastSeparator == 0) end = 1;  // the root is a folder, not nothing
  out = Slice(path, 0, end);
}

bool PathStripLastFolder(ZcString& path) {
  int32_t i = path.Length() - 1;
  while (i >= 0 && IsPathSeparator(path[i])) --i;  // separators at the end
  if (i < 0) return true;
  while (i >= 0 && !IsPathSeparator(path[i])) --i;  // the last component
  if (i < 0) return true;
  while (i >= 0 && IsPathSeparator(path[i])) --i;  // the separators before it
  path = Slice(path, 0, i < 0 ? 1 : i + 1);        // nothing before them: the root stays
  return false;
}

void PathJoin(ZcString& path, const ZcString& folder) {
  if (folder.IsEmpty()) return;
  const ZcString relative = path;
  path = folder;
  int32_t i = 0;
  if (StartsWithDots(relative, 2)) {
    PathStripLastFolder(path);
    i = 2;
  } else if (StartsWithDots(relative, 1)) {
    i = 1;
  } else if ((relative.IsEmpty() || !IsPathSeparator(relative[0])) && !EndsWithSeparator(path)) {
    path.AppendChar(kPathSeparator);
  }
  if (EndsWithSeparator(path) && i < relative.Length() && IsPathSeparator(relative[i])) ++i;
  path.Append(Slice(relative, i, relative.Length()));
}

bool PathIsRelative(const ZcString& path) { return !path.IsEmpty() && path[0] == '.'; }

void FilterExtension(ZcString& out, const char* filters, int32_t index) {
  if (filters == nullptr) return;
  const int64_t target = 2 * static_cast<int64_t>(index) - 1;  // the pattern field of that filter
  int64_t fieldIndex = 0;
  bool afterDot = false;
  char previous = 'x';
  for (const char* p = filters;; ++p) {
    const char c = *p;
    if (c == '\0') {
      if (previous == '\0') return;  // an empty field ends the list
      ++fieldIndex;
    } else if (fieldIndex == target) {
      if (c == '.') {
        afterDot = true;
      } else if (afterDot) {
        out.AppendChar(c);
      }
    }
    previous = c;
  }
}

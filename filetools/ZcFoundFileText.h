#pragma once
// The searchable text of one file record that the folder text search found,
// chosen by the kind its full path names, in this order:
//   - a text file (IsSearchableTextFile with the document types): its text
//     with the line breaks kept (LoadSearchFileText); the record is loaded
//     when that succeeds and stays unloaded when it fails, also for a path
//     that passes only by a shared prefix (report.docx);
//   - a path ending in ".jpg", else in ".jpeg" (any case): the file's Exif
//     text (ReadExifSearchText); the record is loaded after any attempt, also
//     when nothing could be read;
//   - anything else: nothing changes, and the record stays unloaded.
// Only the file's own name decides the JPEG kind; a '.' in a folder name can
// make a file without one in its name a text file (the text test looks at the
// last '.' of the whole path).
//
// Files are read, never written; nothing is shown. Only regular files are
// opened, so a FIFO or device is never waited on.

class ZcFileInfo;

// Sets the record's SearchText and SearchTextLoaded as above. The caller
// passes a record that is not loaded yet; the flag is not tested here.
void LoadSearchText(ZcFileInfo& record);

#pragma once
// The check's own canaries. A check that passes every file proves nothing
// unless it would fail a wrong reader, so every file it holds against a
// reference is held again through the real comparison with our picture
// broken on purpose, in the ways a reader goes wrong:
//
//  - cut data called whole: our partial picture reported whole, where the
//    reference calls the file damaged (and, in a run, in at least one of
//    the files cut short, whatever the reference said of each);
//  - a channel swapped: red and blue exchanged, where they lie further
//    apart than twice what the file's rows let a colour differ (and every
//    row of a tolerance met in a run must have had such a file: one too
//    wide for any hides a swapped channel);
//  - alpha dropped: every pixel made opaque, where the picture has alpha
//    (where a row leaves out the pixels ours leaves transparent, alpha the
//    reference leaves transparent too);
//  - samples shifted: every sample moved by 2 steps of 8 bits (away from
//    the nearer end of its range), one past the comparison's own step,
//    where no row lets a sample differ by a step or more: a comparison
//    that lets small differences through (its own step widened by any
//    amount) is seen.
//
// The rows have canaries of their own, over a run of files: a row that
// takes the picture out of the comparison (the reference misreads, shows
// another picture, composes otherwise), or its alpha, in a field walk's
// case that ours and the reference read alike, sample for sample (alpha for
// alpha), that excuses the reference's verdict of damage in a case it
// reads without calling it damaged, or its refusal of a form in a case it
// gives a picture of, is wider than its difference (a form's
// condition dropped: each case of a walk shows its form's difference), and
// so is a tolerance or a count of significant bits that no file of a program's runs needs at its
// full width (one step narrower, every file it covers still passes); one
// that no file of the program's runs whose pixels are compared falls under
// is held to nothing.
//
// Each must be caught (the comparison calls it a fault) wherever it can be
// seen: a decided row that lets one pass is too wide for its form. And the
// check itself broken on purpose (its comparison always agreeing, the
// reference's damage judgement ignored, every tolerance widened to 255
// steps, its step of 8 bits widened to 2) must let a canary through, so that the canaries are seen to
// depend on what they guard. The broken pieces are wrappers around the
// real reader's picture and the real comparison, never copies of them.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/codecs/reference/support/ReferenceCheck.h"

// Our reader broken on purpose.
enum class Canary { kCutCalledWhole, kChannelSwapped, kAlphaDropped, kSamplesShifted };
constexpr int32_t kCanaryCount = 4;
const char* CanaryName(Canary canary);

// The check broken on purpose (kNone: the check as it is).
enum class CheckBreakage { kNone, kAlwaysAgrees, kDamageIgnored, kTolerancesWidened, kStepWidened };
constexpr int32_t kCheckBreakageCount = 5;
const char* CheckBreakageName(CheckBreakage breakage);

// `picture` as our reader broken by `canary` would give it.
DecodedPicture BrokenPicture(const DecodedPicture& picture, Canary canary);

// Whether the canary can be seen in `file` at all: cut data called whole
// where ours is partial and the reference calls the file damaged; a swap
// where red and blue lie far enough apart; alpha dropped where ours has
// alpha and no row lets it differ; samples shifted where the pixels were
// compared under no row that lets a sample differ by a step or more. The premises come from the check as it
// is, so that every breakage is held to the same canaries.
bool CanaryExpected(Canary canary, const CheckedFile& file);

// How the canaries of a run of files fared under one form of the check.
struct CanaryTally {
  int32_t expected[kCanaryCount] = {};
  int32_t caught[kCanaryCount] = {};
  // The canaries that should have been caught and were not, with the case.
  std::vector<std::string> missed;
  // The files of a picture from the reference whose first canary caught
  // was not seen with a row of a form the reference does not read beside
  // their rows (such a row excuses a refusal, never a picture).
  std::vector<std::string> pictureExcusedByARefusal;
  // Cut copies ours reads partial, of a format whose cut data the
  // reference judges, and how many of them the cut canary was seen in.
  int32_t cutCopies = 0;
  int32_t cutCopiesCaught = 0;
  // Canaries caught that the breakages must let through whatever the
  // pixels: cut data where the reference gave no picture (its damage
  // ignored, that is a refusal), a swap in a file a tolerance row covers
  // (widened to 255 steps, every colour passes).
  int32_t cutCaughtWithoutReferencePicture = 0;
  int32_t swapCaughtUnderTolerance = 0;
  // The rows of a tolerance met in files held whole against the reference,
  // and those of them met in a file where a swap must be seen: a row met
  // only where it would hide a swap is too wide for any file it covers.
  std::set<const DecidedDifference*> toleranceRowsMet;
  std::set<const DecidedDifference*> toleranceRowsSwapped;

  int32_t Caught() const;
};

// What the runs of a program, taken together, say of the rows (its runs
// share them):
//  - wider: failures. A tolerance or count of significant bits that files
//    need, none at its full width (one step narrower, every file it covers
//    still passes); one of a format and reference the runs held files
//    against that no file whose pixels were compared fell under, held to
//    nothing; and a row every case of whose form in one walk reads alike
//    while a file of its form elsewhere in the program shows its
//    difference.
//  - stale: said, not failed. A row no file of whose form shows its
//    difference in any run: a walk's cases of the form all read alike and
//    no other file differs, or a bound no file needs at all. The reference
//    on this machine no longer reads the form otherwise (an update mended
//    it); the row stays for the machines whose reference still does, until
//    a person takes it out.
struct RowsJudged {
  std::vector<std::string> wider;
  std::vector<std::string> stale;
};

// What a program's runs note of the rows they hold to their files, for the
// judgement once they have all run.
class RowsRecord {
 public:
  // `bounds`: the tolerances and counts of bits are judged too (every test
  // of the program ran: a run left out may be the one that needs a bound).
  RowsJudged Judge(bool bounds) const;

 private:
  friend class ReferenceRun;
  // Each tolerance or count of bits met: whether a file needed it at its
  // full width, and whether one needed it at all.
  struct BoundNeeded {
    bool atItsWidth = false;
    bool atAll = false;
  };
  // Each row held to its files (NoteRowsNeeded): whether a file of its
  // form showed its difference in any run, and the cases of the walks every
  // case of whose form read alike.
  struct RowShown {
    bool shown = false;
    std::vector<std::string> alikeInEveryCase;
  };
  std::map<const DecidedDifference*, BoundNeeded> m_Bounds;
  std::map<const DecidedDifference*, RowShown> m_Rows;
  // The formats the runs held against each reference, as "format
  // reference".
  std::set<std::string> m_FormatsRun;
};

// The record the runs of this program share.
RowsRecord& ProgramRowsRecord();

// The verdicts and canaries of a run of files, under the check as it is
// and under each breakage.
class ReferenceRun {
 public:
  // `casesBuiltForForms`: the files are a field walk's cases, each built to
  // show what it is of, so that a row's form is held to its difference.
  // What it notes of the rows goes to `record`, shared by the program's
  // runs (a test of the judgement keeps one of its own).
  explicit ReferenceRun(const ReferenceReader& reference, bool casesBuiltForForms = false,
                        RowsRecord& record = ProgramRowsRecord())
      : m_Reference(reference), m_CasesBuiltForForms(casesBuiltForForms), m_Record(record) {}

  // `filePicture`: the picture the file's bytes hold, where the case states
  // it (a field walk's case, built from that picture): ours must read it
  // so, and a quirk of the reference's is shown only where the reference's
  // picture differs from it. Every walk case a row of a reference's quirk
  // takes out of the comparison (its picture, its alpha, a sample's
  // bounds) must state it: the quirk is the reference's against the
  // file's bytes, never a difference our reader makes.
  void Add(const std::string& format, const std::string& caseName, const CheckedFile& file, bool cutShort,
           const DecodedPicture* filePicture = nullptr);

  const ReferenceTally& Tally() const { return m_Tally; }
  const CanaryTally& Canaries(CheckBreakage breakage) const { return m_Canaries[static_cast<int32_t>(breakage)]; }
  // Ends the run with what is wrong with its canaries: each one the check
  // as it is missed, each breakage under which none was missed though one
  // had to be, each case ours reads otherwise than the picture it states,
  // each walk case under a quirk's row that states none, and each row held
  // to its walk's cases (NoteRowsNeeded) some
  // of whose cases show its difference and some none. A row none of whose
  // cases in the walk shows it is not among them: it goes to the record,
  // whose judgement of the program's runs alone can tell a row widened
  // past its difference from one its reference no longer needs.
  std::vector<std::string> Conclude();
  std::string CanarySummary() const;

 private:
  // The rows' own canaries: a row that takes the picture, or its alpha,
  // out of the comparison in a walk's case read alike by ours and the
  // reference (alpha for alpha), excuses the reference's verdict of damage
  // in one it does not call damaged, or its refusal in one it gives a
  // picture of, is too wide; each tolerance or
  // count of bits met is noted, with whether a file needed it at its full
  // width, and whether one needed it at all (RowsRecord).
  // `held`: the picture a row's difference is shown against, the file's
  // where the case states it, else ours; a row of a reference's quirk is
  // held to a stated picture alone.
  void NoteRowsNeeded(const std::string& caseName, const CheckedFile& file, const DecodedPicture* filePicture);
  // The rows of a walk none of whose cases shows its difference, to the
  // record.
  void HandOnRowsAlikeInEveryCase();

  // The files such a row covers, and those of them that show none of its
  // difference: read alike, without a verdict of damage, or given a
  // picture.
  struct RowFiles {
    int32_t covered = 0;
    std::vector<std::string> alike;
  };

  const ReferenceReader& m_Reference;
  ReferenceTally m_Tally;
  CanaryTally m_Canaries[kCheckBreakageCount];
  const bool m_CasesBuiltForForms;
  std::map<const DecidedDifference*, RowFiles> m_RowsHeldToTheirCases;
  RowsRecord& m_Record;
  // The cases ours read otherwise than the picture they state, and the
  // walk cases under a quirk's row that state none.
  std::vector<std::string> m_OursOtherwise;
  std::vector<std::string> m_PictureUnstated;
};


// A row as the check's failures name it.
std::string RowName(const DecidedDifference& row);

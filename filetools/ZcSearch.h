#pragma once
// ZcSearch: the text search over the files of one or two folders. One
// component lives from start-up to exit; it keeps its eight settings as
// preferences and works through its event codes:
//   'SRss' shows the search window and 'SRok' hides it (both through 'SRsh'),
//   'SerD' runs a search (one at a time),
//   'SerO' opens the file of a chosen result row (a ZcTableSelectData).
// It answers no query. Results are published as a ZcTableList of
// ZcBrowseNode rows in a ZcTableEventData under 'SCbb'.
//
// The last folder walk's file list is kept with the inputs that produced it,
// so that a search over the same folders does not walk them again.

#include <cstdint>

#include "filetools/ZcFileInfoList.h"
#include "filetools/ZcTableEventData.h"
#include "foundation/ZcEventRecipient.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcInlineSerialization.h"
#include "foundation/ZcString.h"
#include "foundation/ZcTableList.h"

class ZcSearch : public ZcInlineSerialization, public ZcEventRecipient {
 public:
  static constexpr int16_t kPriority = 5;
  // The received codes, in the order of subscription.
  static constexpr ZcID kShowCode = ZcFourCC("SRss");
  static constexpr ZcID kCloseCode = ZcFourCC("SRok");
  static constexpr ZcID kRunCode = ZcFourCC("SerD");
  static constexpr ZcID kOpenCode = ZcFourCC("SerO");
  // Sent: the search window's show event, and the published results.
  static constexpr ZcID kWindowCode = ZcFourCC("SRsh");
  static constexpr ZcID kResultsCode = ZcFourCC("SCbb");

  ZcSearch() = default;
  ~ZcSearch() override;

  static ZcString StaticClassName() { return ZcString("ZcSearch"); }
  ZcString ClassName() const override { return StaticClassName(); }

  // Subscribes to the four received codes (once each, priority 5) and
  // registers or syncs the eight settings into the members.
  void ConnectEvents() override;
  void DisconnectEvents() override;
  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                 bool query) override;
  // A member-wise copy (the same file records, results table and payload),
  // subscribed to nothing.
  virtual ZcSearch* Duplicate() const;

  // Runs one search with the folders, term and options of the preferences
  // (ZcSearchRun.cpp); true when a check refused it, nothing was found or
  // the user cancelled.
  bool Run();

  // Hook of list 3: with true replaces the component by a new, connected
  // one; with false disconnects it. Never vetoes.
  static bool Install(bool starting);
  // Hook of list 2: with true adds "ZcSearch" to the class registry. Never
  // vetoes.
  static bool Register(bool starting);
  // The module's component (null before Install).
  static ZcPtr<ZcSearch>& Instance();

  ZcString FolderA;
  ZcString FolderB;
  ZcString SearchText;
  bool DoSubfolders = false;
  bool MatchCase = false;
  bool IgnoreSpaces = false;
  bool IgnorePunct = false;
  bool MultiMatch = false;
  int32_t MultNum = 5;
  bool SearchContents = true;
  ZcFileInfoList FileList;
  ZcString ListFolderA;
  ZcString ListFolderB;
  bool ListSubfolders = false;
  bool ListIncomplete = false;
  bool ListContents = true;
  ZcPtr<ZcTableList> Results;
  ZcPtr<ZcTableEventData> ResultsEvent;
  bool Running = false;

 private:
  ZcSearch(const ZcSearch& other) = default;

  void OpenRow(const ZcPtr<ZcEventData>& payload);
};

// The search module's start-up step: the component's holder, its start-up
// and class-registration hooks, then the text-file extension lists.
void ZcSearchUnitStartup();

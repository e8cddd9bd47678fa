#pragma once
// The host's class-library resources as descriptor tables: the menu
// "mainMenu", the About dialog (100), the confirmation dialog (269) and the
// string table (the application title and the document template's strings).
// The program installs them at start-up (AfxInstallResourceTables).

#include "platform/mfc/AfxResources.h"

inline constexpr char kMainMenuName[] = "mainMenu";
inline constexpr UINT kDocumentTemplateId = 128;
inline constexpr UINT kAboutDialogId = 100;
inline constexpr UINT kProceedDialogId = 269;

const AfxResourceTables& HostResourceTables();

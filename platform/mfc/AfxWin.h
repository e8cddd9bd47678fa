#pragma once
// The class-library subset the host application is written against: the
// application object, dynamic creation by class name, the document model's
// template, document and view, the frame window with its status bar, menus
// and dialogs from descriptor tables.

#include "platform/mfc/AfxGeometry.h"
#include "platform/mfc/AfxIds.h"
#include "platform/mfc/AfxResources.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CCmdTarget.h"
#include "platform/mfc/CDC.h"
#include "platform/mfc/CDialog.h"
#include "platform/mfc/CDocTemplate.h"
#include "platform/mfc/CDocument.h"
#include "platform/mfc/CFrameWnd.h"
#include "platform/mfc/CMenu.h"
#include "platform/mfc/CObject.h"
#include "platform/mfc/CStatusBar.h"
#include "platform/mfc/CView.h"
#include "platform/mfc/CWinApp.h"
#include "platform/mfc/CWnd.h"

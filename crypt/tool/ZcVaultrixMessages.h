#pragma once

// The ids of the layout's messages that more than one of the encryption
// tool's commands shows, under one name each, so that every command that
// means "the file is empty" shows the same message.
#include "foundation/ZcFourCC.h"

namespace vaultrix_message {

constexpr ZcID kEncryptionTitle = ZcFourCC("Ms01");
constexpr ZcID kDecryptionTitle = ZcFourCC("Ms13");
// What the status bar's inner bar counts during an encryption and a
// decryption, beside the operation's title.
constexpr ZcID kBytesEncrypted = ZcFourCC("VxBe");
constexpr ZcID kBytesDecrypted = ZcFourCC("VxBd");
constexpr ZcID kFileEmpty = ZcFourCC("Ms03");
constexpr ZcID kNoMemory = ZcFourCC("Ms04");
constexpr ZcID kCancelled = ZcFourCC("Ms05");
constexpr ZcID kEncryptionComplete = ZcFourCC("Ms06");
constexpr ZcID kWeakSalt = ZcFourCC("Ms08");
constexpr ZcID kWeakPassword = ZcFourCC("Ms09");
constexpr ZcID kBlankPassword = ZcFourCC("Ms10");
constexpr ZcID kOpenCancelled = ZcFourCC("Ms11");
// A save chooser cancelled.
constexpr ZcID kSaveCancelled = ZcFourCC("VxSc");
constexpr ZcID kDecryptionComplete = ZcFourCC("Ms16");
constexpr ZcID kBlankTarget = ZcFourCC("Ms17");
constexpr ZcID kNoEditedText = ZcFourCC("Ms19");
constexpr ZcID kCouldNotSave = ZcFourCC("Ms39");
constexpr ZcID kTextBlank = ZcFourCC("Ms40");
constexpr ZcID kTextPrinted = ZcFourCC("Ms41");
// The salt of a file just written is no longer the stored one.
constexpr ZcID kSaltChangedEncrypting = ZcFourCC("VxSe");
// The settings folder holding it could not be flushed: the disk may not
// keep it.
constexpr ZcID kSaltNotFlushedEncrypting = ZcFourCC("VxSf");

// Another copy of the program kept the settings lock for as long as a wait
// lasts: the alert's title, and the title of the report a step without one
// puts up while it waits (ZcVaultrixWaitReport).
constexpr ZcID kSettingsInUse = ZcFourCC("VxSu");
constexpr ZcID kWaitingForSettings = ZcFourCC("VxWs");

}  // namespace vaultrix_message

/*
 * Keeps one shared settings object, built on first use and changeable by callers.
 */
#include "crypt/ZcxSettings.h"

ZcxSettings& GetZcxSettings() {
  static ZcxSettings settings;
  return settings;
}

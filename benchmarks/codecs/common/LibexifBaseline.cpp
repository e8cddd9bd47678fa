/*
 * Exif bytes are parsed into a new libexif record, whose thumbnail size is read before its only
 * reference is dropped and the record freed.
 */
#include "benchmarks/codecs/common/LibexifBaseline.h"

#include <libexif/exif-data.h>

size_t LibexifLoad(const uint8_t* bytes, size_t size, bool checks) {
  ExifData* data = exif_data_new();
  if (!checks) {
    exif_data_unset_option(data, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_unset_option(data, EXIF_DATA_OPTION_IGNORE_UNKNOWN_TAGS);
  }
  exif_data_load_data(data, bytes, static_cast<unsigned int>(size));
  const size_t thumbnail = data->size;
  exif_data_unref(data);
  return thumbnail;
}

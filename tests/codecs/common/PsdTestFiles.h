#pragma once
// Photoshop documents built byte by byte for the reader's tests: a
// big-endian byte writer, and a document description laid out with the
// framing the format gives every section.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

struct PsdBytes {
  std::string bytes;

  PsdBytes& U8(uint32_t v) {
    bytes.push_back(static_cast<char>(v & 0xFF));
    return *this;
  }
  PsdBytes& U16(uint32_t v) { return U8(v >> 8).U8(v); }
  PsdBytes& U32(uint32_t v) { return U16(v >> 16).U16(v); }
  PsdBytes& Bytes(std::initializer_list<uint8_t> list) {
    for (const uint8_t b : list) U8(b);
    return *this;
  }
  PsdBytes& Text(const std::string& text) {
    bytes += text;
    return *this;
  }
  PsdBytes& Fill(size_t count, uint8_t value) {
    bytes.append(count, static_cast<char>(value));
    return *this;
  }
};

// One channel of a layer: its id and its whole data, compression word
// included; `length` replaces the data's own length in the record when set.
struct PsdTestChannel {
  int16_t id = 0;
  std::string data;
  int64_t length = -1;
};

// A raw channel section: compression 0, then the bytes.
inline std::string PsdRawChannel(std::initializer_list<uint8_t> samples) {
  return PsdBytes().U16(0).Bytes(samples).bytes;
}

struct PsdTestLayer {
  int32_t top = 0;
  int32_t left = 0;
  int32_t bottom = 1;
  int32_t right = 1;
  std::vector<PsdTestChannel> channels;
  uint8_t opacity = 255;
  uint8_t flags = 0;
  std::string name = "Layer";
  // Used whole as the extra data when set (the name is then not written).
  bool customExtra = false;
  std::string extra;
};

struct PsdTestDocument {
  uint16_t channels = 3;
  uint32_t rows = 1;
  uint32_t columns = 1;
  uint16_t depth = 8;
  uint16_t mode = 3;
  std::string colourData;
  std::string resources;
  bool layerSection = false;
  // Written as the layer count when layerSection is set; the layers' number
  // when it is 0x10000.
  int32_t layerCount = 0x10000;
  std::vector<PsdTestLayer> layers;
  // Bytes after the layers' channel data, still inside the section.
  std::string sectionTail;
  // The composite's block: compression word and data.
  std::string composite;
};

// A layer's extra data as the usual writers give it: no mask, no blending
// ranges, the name padded so that it and its length byte fill a multiple of
// four.
inline std::string PsdLayerExtra(const std::string& name) {
  PsdBytes extra;
  extra.U32(0).U32(0).U8(static_cast<uint32_t>(name.size())).Text(name);
  while (extra.bytes.size() % 4 != 0) extra.U8(0);
  return extra.bytes;
}

inline std::string PsdLayOut(const PsdTestDocument& doc) {
  PsdBytes out;
  out.Text("8BPS").U16(1).Fill(6, 0).U16(doc.channels).U32(doc.rows).U32(doc.columns).U16(doc.depth).U16(doc.mode);
  out.U32(static_cast<uint32_t>(doc.colourData.size())).Text(doc.colourData);
  out.U32(static_cast<uint32_t>(doc.resources.size())).Text(doc.resources);
  if (!doc.layerSection) {
    out.U32(0);
  } else {
    // The layer info (the count, the records, their channels' data), behind
    // its length, which our reader passes over and other readers follow.
    PsdBytes section;
    section.U16(static_cast<uint32_t>(doc.layerCount == 0x10000 ? static_cast<int32_t>(doc.layers.size())
                                                                 : doc.layerCount));
    for (const PsdTestLayer& layer : doc.layers) {
      section.U32(static_cast<uint32_t>(layer.top)).U32(static_cast<uint32_t>(layer.left));
      section.U32(static_cast<uint32_t>(layer.bottom)).U32(static_cast<uint32_t>(layer.right));
      section.U16(static_cast<uint32_t>(layer.channels.size()));
      for (const PsdTestChannel& channel : layer.channels) {
        section.U16(static_cast<uint16_t>(channel.id));
        section.U32(static_cast<uint32_t>(channel.length >= 0 ? channel.length : channel.data.size()));
      }
      section.Text("8BIMnorm").U8(layer.opacity).U8(0).U8(layer.flags).U8(0);
      const std::string extra = layer.customExtra ? layer.extra : PsdLayerExtra(layer.name);
      section.U32(static_cast<uint32_t>(extra.size())).Text(extra);
    }
    for (const PsdTestLayer& layer : doc.layers)
      for (const PsdTestChannel& channel : layer.channels) section.Text(channel.data);
    PsdBytes info;
    info.U32(static_cast<uint32_t>(section.bytes.size())).Text(section.bytes).Text(doc.sectionTail);
    out.U32(static_cast<uint32_t>(info.bytes.size())).Text(info.bytes);
  }
  out.Text(doc.composite);
  return out.bytes;
}

#pragma once
// Resources built into the program. A generator run by the build turns a
// resource list into a ZkResourceTable (see cmake/ZcResources.cmake); the
// program installs its table at start-up and FindResourceA searches it.
//
// A type or name is either a text (matched ignoring ASCII case, as Windows
// does; "#123" stands for the id 123) or an integer id.

#include <cstddef>
#include <cstdint>

struct ZkResource {
  const char* typeName;  // null when the type is an integer id
  uint16_t typeId;
  const char* name;      // null when the name is an integer id
  uint16_t nameId;
  const unsigned char* data;
  size_t size;
};

struct ZkResourceTable {
  const ZkResource* entries;
  size_t count;
};

// Installs the table searched by FindResourceA; null removes it. The table
// must outlive its installation. Returns the table that was installed before.
const ZkResourceTable* ZkInstallResourceTable(const ZkResourceTable* table);

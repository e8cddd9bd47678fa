#pragma once
// Stand-in classes for object files: a generic node with named values and
// named lists of child objects, written and read in the layout the inline
// serialization uses ({ Name(value) ... ListName { Class { ... } } }), under
// the class names of a layout (main window, windows, message texts, key
// bindings) and of a preference store.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "foundation/ZcParser.h"
#include "foundation/ZcStream.h"
#include "foundation/ZcStreamable.h"
#include "tests/support/TestSupport.h"

class StandInNode : public ZcStreamable {
 public:
  using Fields = std::vector<std::pair<std::string, std::string>>;
  using Children = std::vector<ZcPtr<StandInNode>>;

  void Write(ZcStream& stream) override {
    lastIndexMode = stream.GetParser() && stream.GetParser()->ObjectIndexMode();
    stream.NewLine();
    stream.OpenBlock(nullptr, '{');
    stream.Indent(1);
    stream.NewLine();
    for (const auto& [name, value] : fields) stream.WriteString(ZcString(value), name.c_str(), true);
    for (const auto& [name, children] : lists) WriteList(stream, name, children);
    stream.Indent(-1);
    stream.NewLine();
    stream.CloseBlock('}');
  }

  void Read(ZcStream& stream) override {
    stream.ReadOpenBlock();
    ZcString value;
    ZcString name;
    while (!stream.ReadCloseBlock()) {
      stream.ReadNamedValue(value, &name);
      if (name.IsEmpty() && value.IsEmpty()) continue;
      if (name.IsEmpty()) {
        ReadList(stream, lists[value.StdCopy()]);
        continue;
      }
      fields.emplace_back(name.Std(), value.Std());
    }
  }

  // The same class, values and lists, all the way down.
  bool SameAs(const StandInNode& other) const {
    if (GetClassName() != other.GetClassName() || fields != other.fields) return false;
    if (lists.size() != other.lists.size()) return false;
    for (const auto& [name, children] : lists) {
      const auto found = other.lists.find(name);
      if (found == other.lists.end() || found->second.size() != children.size()) return false;
      for (size_t i = 0; i < children.size(); ++i) {
        if (!children[i]->SameAs(*found->second[i])) return false;
      }
    }
    return true;
  }

  std::string Field(const std::string& name) const {
    for (const auto& [key, value] : fields) {
      if (key == name) return value;
    }
    return std::string();
  }

  Fields fields;
  std::map<std::string, Children> lists;
  static inline bool lastIndexMode = false;

 private:
  static void WriteList(ZcStream& stream, const std::string& name, const Children& children) {
    stream.NewLine();
    stream.WriteString(ZcString(name.c_str()), nullptr, true);
    stream.NewLine();
    stream.OpenBlock(nullptr, '{');
    stream.Indent(1);
    for (const ZcPtr<StandInNode>& child : children) {
      stream.NewLine();
      stream.WriteString(child->GetClassName(), nullptr, true);
      child->Write(stream);
    }
    stream.Indent(-1);
    stream.NewLine();
    stream.CloseBlock('}');
  }

  static void ReadList(ZcStream& stream, Children& children) {
    stream.ReadOpenBlock();
    while (!stream.ReadCloseBlock()) {
      ZcPtr<ZcStreamable> object = ZcPtr<ZcStreamable>::Adopt(stream.ReadObject());
      auto* node = dynamic_cast<StandInNode*>(object.Get());
      if (node) children.push_back(ZcPtr<StandInNode>(node));
    }
  }
};

#define STAND_IN_CLASS(Name)                                                 \
  class Name : public StandInNode {                                          \
   public:                                                                   \
    ZcString GetClassName() const override { return ZcString(#Name); }       \
  };

STAND_IN_CLASS(StandInMainWindow)
STAND_IN_CLASS(StandInWindow)
STAND_IN_CLASS(StandInMessage)
STAND_IN_CLASS(StandInKey)
STAND_IN_CLASS(StandInPrefs)
STAND_IN_CLASS(StandInPref)

#undef STAND_IN_CLASS

inline void RegisterStandInClasses() {
  ZcRegisterTestClass<StandInMainWindow>("StandInMainWindow");
  ZcRegisterTestClass<StandInWindow>("StandInWindow");
  ZcRegisterTestClass<StandInMessage>("StandInMessage");
  ZcRegisterTestClass<StandInKey>("StandInKey");
  ZcRegisterTestClass<StandInPrefs>("StandInPrefs");
  ZcRegisterTestClass<StandInPref>("StandInPref");
}

// Stands in for the shell's string preference, whose body is one string: the
// class that old "ZcFilePath" records are read as. It takes the framework's
// class name, so a test registers it only under a ZcClassRegistrySnapshot.
class StandInStringPref : public ZcStreamable {
 public:
  ZcString GetClassName() const override { return ZcString("ZcStringPref"); }
  void Read(ZcStream& stream) override { stream.ReadString(value); }
  void Write(ZcStream& stream) override { stream.WriteString(value); }
  ZcString value;
};

// A node of class T with the given values.
template <typename T>
ZcPtr<StandInNode> MakeStandIn(StandInNode::Fields fields) {
  ZcPtr<StandInNode> node = ZcPtr<StandInNode>::Adopt(new T());
  node->fields = std::move(fields);
  return node;
}

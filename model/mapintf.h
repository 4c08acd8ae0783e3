// Maps and map control frames as the model's component forms see them.
//
// The map classes and the map control frame live in the map layer, above the model, and implement
// these interfaces themselves: every map class (TMap) is an IModelMap, the control components'
// schedule map an IScheduleMap, and the map control frame (TMapControlFrame) an IMapControlFrame
// that the model component base finds among the form's frames. A control component gets its
// schedule map and the frame that controls it from the maker the map layer installs at start-up
// (RegisterMapClasses installs ScheduleMapMaker). Without that maker a control has no schedule
// map: its scale factors read 1 and "MAPOUT" cannot be used.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "numfields/units.h"
#include "support/xmlnode.h"

namespace vyn {

class TControlBase;
class TNumFld;
class TVynmodelcompform;

// A component map (every map class of the map layer is one). What the model's component bases do
// with a map, whatever its class: copy it, keep it in the project, reach its scale factors.
class IModelMap {
 public:
  virtual ~IModelMap() = default;
  // Takes over Source's stored map data (Source is a map of the same class).
  virtual void AssignMap(const IModelMap& Source) = 0;
  // Keeps the child "TMap" with ID MapXmlName of ParentXmlNode in step with the map: written for
  // a map stored in the project (IsLocalMap), removed otherwise.
  virtual void WriteMapToXml(TXmlNode ParentXmlNode, const std::string& MapXmlName,
                             bool IsLocalMap) = 0;
  // Loads the map from that child; nothing changes when there is none.
  virtual void ReadMapFromXml(TXmlNode ParentXmlNode, const std::string& MapXmlName) = 0;
  // Scale factor Index (1..5) of the map's factor set SF.
  virtual double ScaleFactor(int Index) const = 0;
  virtual void SetScaleFactor(int Index, double Value) = 0;
  // A hash of what the map's tables hold (the data a run reads from a loaded map): equal while
  // the tables are as they were, whichever way they were loaded.
  virtual std::uint64_t DataHash() const = 0;
};

// The two-input, one-output schedule map of a control component. A map class is a model map
// once, however many of these interfaces it implements (virtual base).
class IScheduleMap : public virtual IModelMap {
 public:
  // The output at column input X and row input Y; false after a reported interpolation failure.
  virtual bool Out1(double X, double Y, const std::string& IDstr, double& O1) = 0;
};

// What a form tells its map control frame when it binds the frame to a map: per map parameter
// (X input, Y input, then the outputs) the field name, the parameter name and the kind; the map's
// role in messages; the form's design point fields of the map (may be null); whether the map may
// change only on configuration nodes.
struct TMapFrameBinding {
  std::array<std::string, 5> FieldNames;
  std::array<std::string, 5> ParNames;
  std::string MapIDstring;
  std::array<TParType, 5> ParTypes{};
  TNumFld* DPxNumFld = nullptr;
  TNumFld* DPyNumFld = nullptr;
  bool ConfigOnly = false;
};

// A map control frame: where a component's map lives (a map file or "Local", in the project) and
// how it is prepared for a run. The frame does not own its map.
class IMapControlFrame {
 public:
  virtual ~IMapControlFrame() = default;
  // The frame's name on its form.
  virtual std::string MapFrameName() const = 0;
  // The map the frame controls; null before it is bound.
  virtual IModelMap* FrameMap() const = 0;
  // "Local" is chosen: the map is stored in the project.
  virtual bool MapLocal() const = 0;
  // Binds the frame to the map (when the form is shown); with DoLoadMap the map is loaded.
  virtual void InitializeMapControlFrame(TVynmodelcompform& AnOwner, IModelMap* AMap,
                                         const TMapFrameBinding& Binding, bool DoLoadMap) = 0;
  // Prepares the map for a run (a file map is read again); true when the map is loaded.
  virtual bool InitMap(TVynmodelcompform& AnOwner, IModelMap* AMap) = 0;
  // A hash of the data the next run reads from the map: a local map's tables, or the file a file
  // map is read from (named relative to ProjectFolder, the project's folder; its path, size and
  // time of its last change). The frame's own settings are fields of the form.
  virtual std::uint64_t RunDataHash(const std::string& ProjectFolder) const = 0;
  // The form's OK: stores the frame's data with the model; false keeps the form open.
  virtual bool SaveMapDataToModel() = 0;
  // Re-derives the map's path from the file name field and the project folder.
  virtual std::string SetMapPathName() = 0;
  virtual void SetInterpolationOptionEnabled(bool DoEnable) = 0;
  virtual void SetNoScalingOptionEnabled(bool DoEnable) = 0;
  // Settings an older project kept in fields of the form itself.
  virtual void SetMapFileNameText(const std::string& AFileName) = 0;
  virtual void SetQuadraticInterpolation(bool Quadratic) = 0;
  // Empties the frame before its form is read from a project again: no map file name, the
  // "<no map loaded>" title and no map data.
  virtual void ClearMap() {}
};

// A control component's schedule map with its frame. The frame is a control of the form (made by
// the maker inside Parent, owned by the form); the map belongs to the control component.
struct TScheduleMapParts {
  IMapControlFrame* Frame = nullptr;
  std::unique_ptr<IScheduleMap> Map;
};
using TScheduleMapMaker =
    std::function<TScheduleMapParts(TVynmodelcompform& Owner, TControlBase& Parent)>;
// The maker of control schedule maps (a registration point like the class registries: the map
// layer installs it once at start-up). Empty until then.
TScheduleMapMaker& ScheduleMapMaker();

}  // namespace vyn

// Class identifiers of test classes that stand for no engine class: outside the engine's class table, so
// a test class never takes the place of an engine class in the registry. Each such class declares its
// entry as `static constexpr ClassIDTableEntry kClassEntry`; the registry refuses identifiers the table
// uses for it at compile time.
#pragma once

#include "Runtime/BaseClasses/ClassIDs.h"

enum TestClassID : int
{
    kRecordingComponentClassID = 214,   // the scene tests' component that records awakes and deactivations
    kReferencingComponentClassID = 215, // the cloner tests' behaviour with references
    kTestBehaviourClassID = 216,        // a behaviour that joins the update manager
    kTestTextureClassID = 209,          // the texture tests' concrete texture that counts uploads
    kAwakeProbeClassID = 217,           // the loading tests' component that runs a hook when it wakes
    kTestMaterialClassID = 226,         // the component rules' asset with one stored value
    kAllFieldsAssetClassID = 227,       // the serialization tests' asset with every kind of field
    kOtherAssetClassID = 228,           // a second asset class, for copies between classes
    kDerivedLightClassID = 219,         // the script API tests' light subclass (exact-class shortcuts)
    kDerivedRendererClassID = 220,      // the script API tests' renderer subclass
    kTestVideoTextureClassID = 218,     // the video texture tests' texture that delivers frames into memory
    kUnusedAssetsMaterialClassID = 203, // the unused-assets tests' material that stores one texture reference
    kTerrainUserProbeClassID = 97,      // the terrain tests' component that records "OnTerrainChanged"

    kAnimatedProbeClassID = 173,        // the animation binding tests' component of animatable fields
};

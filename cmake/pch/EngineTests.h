// Precompiled into the test targets that link the engine: the tests' header, the standard library's file
// streams and paths, and the engine headers nearly every engine test reaches (objects, game objects, the
// persistent manager's access, serialization, logging, the script runtime's classes, the graphics device).
// Test files still include what they use; this only saves parsing it again.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cmake/pch/Tests.h"

#include "Platform/Zentrix/Array.h"
#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/Object.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/PersistentObjectAccess.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Camera/ScriptApi/CameraClasses.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Export/ScriptApi/AssetClasses.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/IntShader.h"
#include "Runtime/Shaders/ScriptMapper.h"

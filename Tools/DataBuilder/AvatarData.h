// The avatar test level's recipe: a small generic rig and a small humanoid (the 24 body bones and both
// hands), their constants built in code and written through the avatar's transfer routine.
#pragma once

#include <string>

class Avatar;
class DataFileBuilder;

// Avatars named "Generic Rig" and "Humanoid Rig", made with the object registry up.
Avatar* MakeGenericRigAvatar();
Avatar* MakeHumanoidRigAvatar();

// Adds both avatars and a scene object to the level file `levelFile`.
void DescribeAvatarTestLevel(DataFileBuilder& builder, const std::string& levelFile);

// The shared asset file's local identifier that the sample animator's controller reference names.
constexpr int kMissingControllerLocalIdentifier = 9001;
// Adds, to `levelFile`, a game object with an animator over `avatar` whose controller reference names an
// object no file holds.
void DescribeUnresolvedAnimator(DataFileBuilder& builder, const std::string& levelFile, Avatar* avatar);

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

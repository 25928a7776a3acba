// What a user sees of the sample's physics, avatar and navigation levels (and of the terrain valley's ball): each gets its own camera (a level
// replaces the main scene's), a sun where its shapes are lit, and flat or box shapes drawn where its bodies,
// avatars, agents, obstacles and floors are. Every function appends to its level after the level's other
// objects, so their local identifiers stay.
#pragma once

class DataFileBuilder;

// The names of the levels' cameras and of the objects that mark the agents' goals.
const char* const kPhysicsCameraName = "Physics Camera";
const char* const kAvatarCameraName = "Avatar Camera";
const char* const kNavigationCameraName = "Navigation Camera";
const char* const kLinksCameraName = "Links Camera";
const char* const kWalkerGoalName = "Walker Goal";
const char* const kJumperGoalName = "Jumper Goal";

// The physics level ("level0"): a second crate that falls free onto the 2D floor, flat shapes for the 2D
// bodies and the floor, and a camera in front of both corners.
void DescribePhysicsLevelLooks(DataFileBuilder& builder, const char* level);
// The avatar level ("level1"): the stage as a slab, the hero as a standing figure, a sun and a camera.
void DescribeAvatarLevelLooks(DataFileBuilder& builder, const char* level);
// The navigation level ("level2"): the floor around its hole, the walker, the pillar, the walker's goal on
// the far corner, a sun and a camera over the floor.
void DescribeNavigationLevelLooks(DataFileBuilder& builder, const char* level);
// The terrain valley ("level7"): its ball drawn as a sphere, so its drop and roll show.
void DescribeTerrainBallLook(DataFileBuilder& builder, const char* level);
// The off-mesh link level ("level3"): the floor, the two platforms, the jumper, its goal on the second
// platform, the dynamic link's ends, the carver, a sun and a camera over the platforms.
void DescribeLinksLevelLooks(DataFileBuilder& builder, const char* level);
// Every main camera of `levels` keeps its width in a view narrower than the landscape `framedAspect` it was
// framed for (the sample's FitViewWidth behaviour, appended after the level's other objects): a level opened
// upright, as a phone's default view is, shows its subject whole.
void FitCamerasToViewWidth(DataFileBuilder& builder, const char* const* levels, int count, float framedAspect);

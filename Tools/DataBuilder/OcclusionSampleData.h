// The sample's occlusion level: two rooms joined by a doorway with an occlusion portal, boxes behind the
// dividing wall, and the occlusion data baked for them. Written in four forms: occlusion on, the camera's
// occlusion off, the portal closed, and the data damaged. The layout constants are shared with the check
// that reads its pictures.
#pragma once

class DataFileBuilder;

namespace occlusionsample
{
// Objects every form draws, and the ones the walls hide from the camera.
const int kDrawnWithOcclusion = 7;
const int kHiddenByWalls = 3;
// Objects in the far room that the doorway shows, hidden too while the portal is closed.
const int kSeenThroughDoorway = 2;
} // namespace occlusionsample

enum OcclusionSampleForm
{
    kOcclusionSampleOn,
    kOcclusionSampleCameraOff,
    kOcclusionSamplePortalClosed,
    kOcclusionSampleDamaged,
};

// Needs the built-in "Diffuse" shader described first.
void DescribeOcclusionSampleLevel(DataFileBuilder& builder, const char* level, OcclusionSampleForm form);

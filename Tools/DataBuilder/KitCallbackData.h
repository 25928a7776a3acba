// The kit level's stored callbacks: a callback probe holding an amount, and an event trigger whose click
// list calls the probe's Receive with that amount, read from the probe when the entry runs.
#pragma once

class DataFileBuilder;
class DuruZizezodov;
class PreloadData;
class Transform;

const char* const kKitCallbackProbeName = "Callback Probe";
const char* const kKitCallbackTriggerName = "Callback Trigger";
const int kKitCallbackAmount = 42;

// Returns the probe's behaviour (none when the scripts are missing, which is logged).
DuruZizezodov* DescribeKitCallbackObjects(DataFileBuilder& builder, PreloadData& preload, Transform& root);

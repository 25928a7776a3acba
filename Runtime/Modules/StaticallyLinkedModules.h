// StaticallyLinkedModules: each optional module's registration record and the two functions it names.
#pragma once

struct ClassRegistrationContext;

// Each adds its module's record to the module table.
void RegisterModule_Navigation();
void RegisterModule_Animation();
void RegisterModule_Physics();
void RegisterModule_Terrain();
void RegisterModule_Physics2D();
void RegisterModule_Audio();
void RegisterModule_UI();

// Class registration goes through the build's class list, so these stand in the table only.
void RegisterNavMeshClasses(ClassRegistrationContext& context);
void RegisterAnimationClasses(ClassRegistrationContext& context);
void RegisterPhysicsClasses(ClassRegistrationContext& context);
void RegisterTerrainClasses(ClassRegistrationContext& context);
void RegisterPhysics2DClasses(ClassRegistrationContext& context);
void RegisterAudioClasses(ClassRegistrationContext& context);
void RegisterUIClasses(ClassRegistrationContext& context);

// Internal calls are bound by the script API's one registration list, so these bind nothing.
void RegisterNavmeshICallModule();
void RegisterAnimationICallModule();
void RegisterPhysicsICallModule();
void RegisterTerrainICallModule();
void RegisterPhysics2DICallModule();
void RegisterAudioICallModule();
void RegisterUIICallModule();

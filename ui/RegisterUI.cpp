// The component classes of the menus, the HUD and their screens.

#include "ui/RegisterUI.h"

#include "platform/core/Reflection.h"
#include "ui/ChapterMenuUI.h"
#include "ui/FPSManager.h"
#include "ui/FeedbackTest.h"
#include "ui/FeedbackUI.h"
#include "ui/GameplayUI.h"
#include "ui/InfoUI.h"
#include "ui/LevelMenuUI.h"
#include "ui/LevelTitle.h"
#include "ui/MenuUI.h"
#include "ui/OutroUI.h"
#include "ui/PreviewColorChange.h"
#include "ui/RateUI.h"
#include "ui/SettingsUI.h"
#include "ui/TextTypper.h"
#include "ui/UILookAtCamera.h"

namespace stepstone {

// Add takes each class as its template argument, which is why the full component headers are
// included above. ProgressBar, FeedbackButtonMove and MessageToUser have no header of their own
// name in that list and come in through the others. A new component of these screens needs its
// header and a line here.
void RegisterUI(TypeRegistry& types) {
    types.Add<GameplayUI>();
    types.Add<LevelTitle>();
    types.Add<MenuUI>();
    types.Add<SettingsUI>();
    types.Add<FPSManager>();
    types.Add<PreviewColorChange>();
    types.Add<UILookAtCamera>();
    types.Add<ChapterMenuUI>();
    types.Add<LevelMenuUI>();
    types.Add<ProgressBar>();
    types.Add<FeedbackUI>();
    types.Add<RateUI>();
    types.Add<InfoUI>();
    types.Add<OutroUI>();
    types.Add<TextTypper>();
    types.Add<FeedbackTest>();
    types.Add<FeedbackButtonMove>();
    types.Add<MessageToUser>();
}

}  // namespace stepstone

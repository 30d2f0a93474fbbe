/*
 * Makes both dialogs available to layouts, but adds an opener only for DescView.
 */
#include "core/Register.h"

#include "core/AlertView.h"
#include "core/DescView.h"
#include "core/Panel.h"

void RegisterCore(Game& game) {
    RegisterPanelClass<AlertView>(game, "AlertView");
    RegisterPanel<DescView>(game, "DescView");
}

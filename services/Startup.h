#pragma once

// The start of play, once the start screen has logged in and the story (if due) has run: the
// record, fight power, the overlay and the HUD, the hero, the sound, the hang-up scene, the video
// preload, the offline earnings and the once-a-second clock save, in that order.
void StartPlay();

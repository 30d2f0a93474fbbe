#pragma once

class Game;

// Rewarded videos: the ad-configuration request at launch, the preload at the start of play and
// GameManager.PlayAwardAds past its debug path.
void RegisterAds(Game& game);

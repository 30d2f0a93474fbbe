#pragma once
#include <string>
#include <vector>

#include "core/BaseView.h"
#include "core/Callback.h"

// The back story, typed one character at a time on the very first start, then faded out.
class StoryView : public BaseView {
  public:
    // Plays the story on the first start and then calls cb; on later starts calls cb at once.
    static void ShowStory(Callback cb);
    // What to call when the story has finished; empty otherwise.
    static Callback& callback();

    void ShowSelf() override;
    void Update(float deltaTime) override;

    engine::Image* mask = nullptr;
    engine::Text* descTxt = nullptr;
    std::vector<std::string> arr;  // desc split into its characters
    int number = 0;                // characters shown so far
    float time = 0;                // seconds since the last typing step

    static const std::string desc;

  protected:
    void Awake() override;

  private:
    void Reveal();
    void FadeOut();
};

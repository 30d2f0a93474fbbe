#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/SceneType.h"
#include "model/GoodsInfo.h"

// A local calendar date-time of the trusted clock.
struct DateTime {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The player record. Every change writes its own key to the preference store at once.
class GameModel {
  public:
    // Constructed by the context on first use; loads itself from the store.
    GameModel();
    static GameModel& Instance();

    // (Re)loads every field and both lists from the store.
    void InitData();

    // Derived values, computed on each read.
    int upLevExp() const;
    int petUpLevExp() const;
    int oneExp() const { return layer * 10; }
    int oneCoin() const { return static_cast<int>(getConinLayer()); }
    int activityExpOneExp() const { return layer * 5000; }
    int activityOneExp() const { return layer * 2000; }
    int activityCoin() const;
    int activityGoodNum() const { return layer; }
    int offlineExp() const { return layer * 100000; }
    int offlineCoin() const;

    void Add_Lev(int value);
    void Add_Exp(int value);
    void Add_PetLev(int value);
    void Add_PetExp(int value);
    void Set_PetFollowId(int id);
    void Add_Money(int value);
    void Add_Coin(int value);
    void Set_Layer(int value);
    void Set_TitleId(int id);
    bool Get_TitleIdIsOpen(int id) const;
    void Set_TitleIdIsOpen(int id);
    int Get_goodsNum(int id) const;
    void Add_goods(int id, int value);
    void Set_sound(bool value);
    void Set_shadow(bool value);

    // The trusted clock and the daily counters.
    void SetServerTime(int time);
    int GetDateTimeStamp() const;
    DateTime GetNowDateTime() const;
    int GetActivityUseTimes(int actId) const;
    void AddActivityUseTimes(int actId, int times);
    int GetActivityMaxTimes(int actId) const;
    void AddActivityMaxTimes(int actId, int times);
    void AddWashTimes(int times);
    int GetWashTimes() const;
    void Set_LastLoginTime(int time);
    int Get_LastLoginTime() const;
    void OpenBuff();
    int GetBuffTime() const;
    void SetMoneyCd();
    int GetMoneyCdTime() const;

    // Equipment and bag: the red points of forging and composition, and the composition set.
    bool GeEquipRedPoint(int tabIndex, const GoodsInfo& equip) const;
    bool GetEquipTabRedPoint(int tabIndex) const;
    bool GetAllEquipRedPoint() const;
    int GetCompNumber(const GoodsInfo& info) const;
    bool GetGoodNeedComp(const GoodsInfo& info) const;
    bool GetCompRedPoint(const GoodsInfo& info) const;
    bool GetAllCompRedPoint() const;

    // Activity dungeons (activities/, model/GameModelActivity.cpp): activity 1..5 enter the
    // scenes Exp..Boss, 6 the pet dungeon; everything else, the diamond claim 0 included, is the
    // hang-up scene, and back.
    SceneType GetSceneIdByActId(int actId) const;
    int GetActIdBySceneId(SceneType sceneId) const;

    static constexpr int activityMoney = 500;
    static constexpr int lotteryMoney = 100;
    static constexpr int lotteryCoin = 20000;
    static constexpr int washCoin = 10000;
    static constexpr int maxMonsterNumber = 10;
    static constexpr int buffSeconds = 10800;
    static constexpr int moneyCdSeconds = 60;

    bool sound = true;
    bool shadow = true;
    std::int32_t userId = 0;
    std::int32_t money = 0;
    std::int32_t coin = 0;
    std::int32_t layer = 1;
    std::int32_t lev = 1;
    std::int32_t exp = 0;
    std::int32_t titleId = 0;
    // The six pieces 1001..1006 in order. Shared so a panel's item cell stays valid across a
    // reload, which replaces the lists with new objects.
    std::vector<std::shared_ptr<GoodsInfo>> equipList;
    std::vector<std::shared_ptr<GoodsInfo>> goodsList;
    std::int32_t pet_lev = 0;
    std::int32_t pet_exp = 0;
    std::int32_t pet_followId = 0;
    std::int32_t buffEndTime = 0;
    std::int32_t serverTime = 0;  // trusted Unix seconds from the start screen; 0 = none

  private:
    std::int32_t moneyCdStartTime = 0;
    float clientStartUpTime = 0;  // real time since start-up when serverTime was set

    float getConinLayer() const { return static_cast<float>(layer); }
    std::string DailyKey(const char* prefix, int actId) const;
};

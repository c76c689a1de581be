/*
 * Holds the state and the operations that carry a level from play to game over or finish and on to
 * the next load. Methods meet through shared flags, above all in Logic: one raises a flag, another
 * consumes it, and latches keep work that is called frame after frame from starting twice. Longer
 * steps are coroutines that wait for time or a condition and then change the same flags. Hearts,
 * levels and scores go to the persistent store, because a retry or a level advance loads the scene
 * and begins with fresh members. At a finish, the raised level must be stored before the
 * next-level press reads it.
 */
#pragma once
// The game's controller: the state machine of a level, the motion state that
// switches slow motion, the menu mode, the start press and the run, the
// camera, score, hearts, finish and the home screen. One instance lives on
// the object "manager" of the scene; the level generator, obstacles,
// character, world panel and advertising manager reach it by reference.
//
// The operations are split by concern over several files:
//   manager.cpp           set-up, frame tick, state handler, motion, focus
//   manager_run.cpp       start press, opening camera move, run step, hints
//   manager_camera.cpp    camera director
//   manager_score.cpp     score, total, leaderboard
//   manager_continue.cpp  game over, hearts, retry
//   manager_finish.cpp    finish, level advance, fade and load
//   manager_home.cpp      home screen, menus, sound and music

#include <cstdint>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/fields.h"

namespace vt {
// Forward declarations are enough here because the members hold these types only through
// references or pointers; code that dereferences one includes its full header.
class Camera;
class TextLabel;
class CanvasGroup;
class Image;
class Sprite;
class Light;
class AudioSource;
class Animator;
class MeshRenderer;
class Text3D;
class Material;
class Skybox;
}  // namespace vt

class Player;
class LevelGenerator;
class SoundManager;

// Methods returning vt::Sequence are coroutines that go on using members after their waits. The
// plain methods beside them hand them to StartSequence and usually hold the latch that limits the
// starts.
class Manager : public vt::Behaviour {
    VT_CLASS(Manager)
public:
    // The numbers are spelled out again in the EnumInfo entries below the class, so a change to a
    // value or name has to be made in both places.
    enum class GameState : int32_t { Play = 0, GameOver = 1, Finish = 2, Restart = 3 };
    enum class MotionState : int32_t { Normal = 0, Slow = 1 };
    enum class HomeMenuManager : int32_t { HomeMenu = 0, Gameplay = 1 };

    struct GameStatus {
        int32_t score = 0;
        // The number GameOverManager prints as the current score, while the best score comes from
        // the store.
        int32_t globalScore = 0;
        int32_t scoreIncrement = 0;
        static void DescribeFields(vt::FieldTable<GameStatus>& t);
    };

    struct DebuggingMode {
        // While true, the forward follow, the distance check and the look-at lock return at once;
        // the finish moves do not test it.
        bool debuggingMode = false;
        bool debuggingModeLevel = false;
        vt::ObjectRef realCamera;
        vt::ObjectRef debuggingCameraObject;
        vt::ObjectRef debugWindow;
        static void DescribeFields(vt::FieldTable<DebuggingMode>& t);
    };

    struct CameraMovementManager {
        float cameraSpeed = 0;
        // CameraDIstanceManager ends the follow once the camera is within 3.5 units of this
        // object.
        vt::ObjectRef targetTransform;
        // Units per second toward cameraForwardTarget, used for the normal follow and again for
        // the move after the finish orbit.
        float cameraMovementSpeed = 0;
        float cameraRotationSpeed = 0;
        vt::ObjectRef customPivot;
        vt::ObjectRef cameraForwardTarget;
        // The orbit uses its x: StopCameraOnFinished ends the turn when the camera's x is at most
        // this x plus 3.
        vt::ObjectRef cameraNearPosShootPlayer;
        bool limiMove = false;
        bool startPressed = false;
        static void DescribeFields(vt::FieldTable<CameraMovementManager>& t);
    };

    // Per load, except the four static members, which live for the process.
    struct Logic {
        // Deaths since the last interstitial request made for deaths, copied to the store at each
        // one so the count survives the reload; at 3 it returns to 0.
        int32_t deadCounter = 0;
        bool moveCondition = false;
        bool cameraFollowControl = false;
        // Master switch of CameraForwardMovement, covering both the normal follow and the side
        // view.
        bool cameraForwardCondition = false;
        bool operateTheGame = false;
        bool cameraLowerShoot = false;
        bool getCurrentCameraPos = false;
        // False while the camera orbits the player at the finish, true once the orbit ends; the
        // celebration spawns wait for it as well.
        bool conditionRotationManager = false;
        // A request, cleared by FadeoutOperation as it starts the fade, so one raise gives one
        // fade and one load.
        bool fadeOutOperation = false;
        bool executeAnimation = false;
        bool beforeTap = false;
        bool finishLimitEvent = false;
        // Raised on side-view frames and cleared when RunCameraToFinish starts its wait;
        // runCameraToFinishTransform then allows the actual movement.
        bool runCameraToFinish = false;
        bool runCameraToFinishTransform = false;
        bool animationPlayRandom = false;
        bool zoomOutOperation = false;
        // Latch set once WindowAppear has been started, so later game-over frames do not start
        // another.
        bool gameOverOperation = false;
        bool startTapOperation = false;
        bool backNormalToFinish = false;
        bool incrementingOperation = false;
        bool reportScoringOperation = false;
        bool spawnParticleRender = false;
        bool applyLevelCondition = false;
        vt::ObjectRef meshCloneObject;

        static inline bool gameOverGlobal = false;
        static inline bool audioSystem = false;
        // Raised when the level number stored at the finish divides by 3. Being static, it
        // outlives the load and keeps its value until code clears it.
        static inline bool intertitialLoad = false;
        static inline bool intertitialLoadViaDead = false;

        static void DescribeFields(vt::FieldTable<Logic>& t);
    };

    struct ContinueManager {
        vt::ObjectRef heartPanel;
        vt::ObjectRef heartContinue;
        // Hearts of world 1; continueHealth2 is the count of world 2, and the methods choose
        // between them by the current world.
        int32_t continueHealth = 0;
        int32_t continueHealth2 = 0;
        // Latch that limits a death to one heart, even if DecreaseContinueOperation is called on
        // several frames.
        bool decreasing = false;
        static void DescribeFields(vt::FieldTable<ContinueManager>& t);
    };

    struct PlayerAnimationManager {
        vt::Ref<vt::Animator> playerAnim;
        static void DescribeFields(vt::FieldTable<PlayerAnimationManager>& t);
    };

    struct CameraMode {
        // The two flags are separate: modeNormal permits the forward follow, modeSide the side
        // view, and CameraToFinish clears just modeSide.
        bool modeNormal = false;
        bool modeSide = false;
        // Both the goal of the side view and, by its z, the mark the camera must reach before
        // CameraToFinish lets it move on.
        vt::ObjectRef cameraSideTransform;
        static void DescribeFields(vt::FieldTable<CameraMode>& t);
    };

    struct MaterialStandardReferences {
        std::vector<vt::Material*> materialNightAndDays;
        static void DescribeFields(vt::FieldTable<MaterialStandardReferences>& t);
    };

    struct ScoreManagerTotal {
        vt::Ref<vt::MeshRenderer> scoreTextTotal;
        vt::ObjectRef scoreMeshTransform;
        vt::Ref<vt::Text3D> scoreMeshText;
        vt::Ref<vt::Animator> scoreMeshAnim;
        vt::Ref<vt::Animator> totalScoreAnimatorGameplay;
        vt::ObjectRef totalScoreGameplayTransform;
        vt::ObjectRef totalScoreGameplayObject;
        static void DescribeFields(vt::FieldTable<ScoreManagerTotal>& t);
    };

    struct GameOverManagerClass {
        vt::Ref<vt::TextLabel> currentScoreText;
        vt::Ref<vt::TextLabel> highScoreText;
        static void DescribeFields(vt::FieldTable<GameOverManagerClass>& t);
    };

    struct MuteManager {
        vt::Ref<vt::Image> imageMuteButton;
        vt::Sprite* lightMuteSprite = nullptr;
        vt::Sprite* muteSprite = nullptr;
        static void DescribeFields(vt::FieldTable<MuteManager>& t);
    };

    struct CelebrationManager {
        // Must hold a template for every index that CelebrationManagerOperation can draw.
        std::vector<vt::TemplateRef> celebrationManagers;
        // Seconds counted so far; on reaching intervalCelebrationTimerSpawn it goes back to 0 and
        // the next celebration is due.
        float startCelebrationTimerSpawn = 0;
        float intervalCelebrationTimerSpawn = 0;
        static void DescribeFields(vt::FieldTable<CelebrationManager>& t);
    };

    struct TutorialWorld2 {
        vt::ObjectRef keyTutorial;
        vt::ObjectRef sawTutorial;
        static void DescribeFields(vt::FieldTable<TutorialWorld2>& t);
    };

    struct World2Manager {
        vt::Ref<vt::Light> lightOfTheVantrelMan;
        static void DescribeFields(vt::FieldTable<World2Manager>& t);
    };

    struct WorldManagerClass {
        vt::ObjectRef world1AreaSelections;
        vt::ObjectRef World2AreaSelections;
        static void DescribeFields(vt::FieldTable<WorldManagerClass>& t);
    };

    // --- scene fields, in declaration order --------------------------------------
    float speed = 0;
    vt::Ref<Player> personPlayer;
    vt::ObjectRef playerTransform;
    vt::ObjectRef destinationTransform;
    vt::Ref<vt::Camera> mainCamera;
    vt::Ref<vt::TextLabel> gameOverText;
    vt::ObjectRef gameOverButton;
    vt::Ref<vt::TextLabel> ScoreText;
    vt::Ref<vt::TextLabel> levelText;
    vt::ObjectRef firstShootCameraTransform;
    // Its alpha is the fade: FadeOutManager loads the next level only when it has reached 1,
    // within a small tolerance.
    vt::Ref<vt::CanvasGroup> fadeOutBlackOperation;
    // NextLevelOperationManager accepts a press only while this is active, and hides it at the
    // press so that the same finish is not handled twice.
    vt::ObjectRef finishButtonObject;
    vt::Ref<LevelGenerator> levelGenerator;
    vt::TemplateRef meshObject = nullptr;
    vt::ObjectRef disableMeshObjectText;
    vt::Ref<vt::TextLabel> totalScoreText;
    vt::ObjectRef totalScoreRect;
    vt::Ref<vt::Skybox> skyBoxComponent;
    vt::Ref<vt::Light> lightPointMode;
    vt::ObjectRef shadingHomeScreen;
    vt::ObjectRef gameOverWindow;
    vt::ObjectRef watchAdWindow;
    vt::Ref<vt::TextLabel> highScoretext;
    vt::ObjectRef playObjectButton;
    vt::ObjectRef blackPanelObject;
    vt::Ref<vt::Image> playButtonImage;
    vt::Ref<vt::Image> retryButtonImage;
    vt::ObjectRef leaderboardButtonObject;
    vt::ObjectRef creditsButtonObject;
    vt::ObjectRef imageLogo;
    vt::Ref<LevelGenerator> levelGeneratorManager;
    vt::ObjectRef creditsWindow;
    std::vector<vt::Sprite*> playeSprites;
    // Index 1 is the pressed look shown by RetryPressed, so the list needs at least two sprites.
    std::vector<vt::Sprite*> retrySprites;
    vt::Ref<SoundManager> soundManager;
    vt::Ref<vt::TextLabel> tapToRunObject;
    vt::Ref<vt::TextLabel> continueSystemText;
    vt::Ref<vt::Camera> homeScreenCamera;
    vt::Ref<vt::Camera> gameplayCamera;
    vt::ObjectRef muteObjectButton;
    vt::ObjectRef levelCompletedBannerObject;
    vt::ObjectRef rewardHeart;
    vt::ObjectRef heartPanel;
    vt::ObjectRef heartSessionContinue;
    vt::Ref<vt::TextLabel> levelTextCaption;
    vt::Ref<vt::TextLabel> scoreTextManagerCaption;
    vt::ObjectRef levelPanelObject;
    vt::ObjectRef continuePanelObject;
    vt::ObjectRef fingerTouchObjectImage;
    vt::ObjectRef levelForegroundManager;
    vt::ObjectRef soundObject;
    vt::ObjectRef homeScreenUIWorld;
    vt::ObjectRef homeScreenObjectButton;
    vt::ObjectRef buttonToHome;
    vt::ObjectRef buttonToHomeScreenSensor;
    vt::Ref<vt::AudioSource> audioListenerBGM;
    vt::Ref<vt::AudioSource> audioListenerBGM2;
    vt::TemplateRef particleSystemOne = nullptr;
    vt::TemplateRef particleSystemTwo = nullptr;
    vt::ObjectRef world2CanvasGroup;
    HomeMenuManager homeMenuManager = HomeMenuManager::HomeMenu;
    WorldManagerClass worldManagerClass;
    World2Manager world2Manager;
    MotionState motionState = MotionState::Normal;
    GameState gameState = GameState::Play;
    GameStatus gameStatus;
    DebuggingMode debuggingMode;
    CameraMovementManager cameraMovementManager;
    Logic logic;
    ContinueManager continueManager;
    PlayerAnimationManager playerAnimationManager;
    CameraMode cameraMode;
    MaterialStandardReferences materialStandardReferences;
    ScoreManagerTotal scoreManagerTotal;
    GameOverManagerClass gameOverManagerClass;
    MuteManager muteManager;
    CelebrationManager celebrationManager;
    TutorialWorld2 tutorialWorld2;

    // Web pages of the credits window (settings of the scene).
    std::string creditsAddressA;
    std::string creditsAddressB;

    static void DescribeFields(vt::FieldTable<Manager>& t);

    // --- engine hooks ------------------------------------------------------------
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnAfterFrame() override;
    void OnFocus(bool focused) override;
    void OnPause(bool paused) override;

    // --- set-up and frame (manager.cpp) -----------------------------------------------
    void Quit();
    void SystemReset();
    void RandomSkyboxManager();
    void ResetLastObstacleValue();
    void StartWorld();
    void SoundStart();
    void DebuggingModeManager();
    void ApplicationNeverSleep();
    void GetCameraSet();
    void GameStateManager();
    void CameraRotationMovement();
    void GetGameOverInformation();
    void Finish();

    // --- run control and hints (manager_run.cpp) ---------------------------------------
    void StartCameraAngleChange();
    vt::Sequence CameraOperationAndThenMove();
    void PlayerMovement();
    void TapToRunObjectWhileClickManager();
    vt::Sequence ButtonToHomeManager();
    void TapToRunWhenOnLevel1();
    void HomeButtonManager();

    // --- camera director (manager_camera.cpp) ---------------------------------------------
    void CameraLowerShootManager();
    void RunCameraToFinish();
    vt::Sequence CameraToFinish();
    void CameraForwardMovement();
    void CameraDIstanceManager();
    void LockOnCameraManager();
    void ZoomOut();
    vt::Sequence ZoomOutOperation();
    void FinishAction();
    vt::Sequence StopCameraOnFinished();

    // --- score, total and leaderboard (manager_score.cpp) -------------------------------------
    void LoadScore();
    void TotalScoreGameplayManager();
    void TotalScoreGameplayOnPlay();
    void AnimationManager();
    vt::Sequence LifeDuration();
    vt::Sequence TotalScoreAnimationSpeedRules();
    vt::Sequence TotalScoreLifeDuration();
    void IncrementingScore();
    void RotateMeshWhenAnimationNotPlayed();
    void SaveScoreLeaderboardUI();
    void GameServicesInit();
    void GameServicesSignInStart();
    void GameServicesSignIn();
    void ShowLeaderBoardUI();

    // --- game over and continue (manager_continue.cpp) ------------------------------------------
    void GetContinueData();
    void ContinueManagerPrinted();
    void LoadDeadCounter();
    void GameOverOperation();
    vt::Sequence WindowAppear();
    // Takes the heart that WindowAppear later checks, so it has to run before that sequence's
    // first wait of 1.8 seconds ends.
    void DecreaseContinueOperation();
    void DeadCounterIntertitialLogic();
    vt::Sequence WaitBeforeIntertitialLoad();
    void SavingLabelData();
    void GameOverManager();
    void OnThanksPressed();
    void RestartSceneViaButton();
    vt::Sequence RetryPressed();

    // --- level finish and advance (manager_finish.cpp) -------------------------------------------
    void BackNormalBeforeFinish();
    vt::Sequence WaitFinish();
    // Stores the raised level that NextLevelOperationManager later reads, so it must run before
    // the press is handled.
    void ApplyToNextLevel();
    void RandomAnimationSetter();
    void CelebrationManagerOperation();
    void NextLevelOperationManager();
    void FadeoutOperation();
    vt::Sequence FadeOutManager();
    // Must run before NewWorldCheckManagerWhenFinish, which tests the world score that this
    // copies.
    void SetUnlockScoreEachFinish();
    void NewWorldCheckManagerWhenFinish();
    void CurrentLevelManager();
    void NextLevelOperation();

    // --- home screen and menus (manager_home.cpp) ------------------------------------------------
    void AssesmentHomeScreenManager();
    void HomeScreenManager();
    void PlayOperation();
    vt::Sequence PlayPressed();
    void HomeButtonManagerInPlayScreen();
    void HomeScreenWorldUiAppear();
    void OpenCreditsWindow();
    void CreditsWindowManagerA();
    void CreditsWindowManagerB();
    void CloseButton();
    void MuteButton();
    void MuteManagerOperation();
    void BGMWorldManager();
    void WorldAreaManager();

private:
    // Writes an event for every change of the game state, motion state and
    // menu mode since the last look (they are written from many places).
    void NoteStateChanges();
    bool noted_ = false;
    bool heartGivenReported_ = false;  // the finish's heart has been written to the events
    GameState notedGameState_ = GameState::Play;
    MotionState notedMotionState_ = MotionState::Normal;
    HomeMenuManager notedHomeMenu_ = HomeMenuManager::HomeMenu;
};

// The dump gets its state names from these entries through vt::EnumName, so a renamed entry
// changes the dump's output.
template <>
struct vt::EnumInfo<Manager::GameState> {
    static inline const EnumEntries entries{{"Play", 0}, {"GameOver", 1}, {"Finish", 2}, {"Restart", 3}};
};
template <>
struct vt::EnumInfo<Manager::MotionState> {
    static inline const EnumEntries entries{{"Normal", 0}, {"Slow", 1}};
};
template <>
struct vt::EnumInfo<Manager::HomeMenuManager> {
    static inline const EnumEntries entries{{"HomeMenu", 0}, {"Gameplay", 1}};
};

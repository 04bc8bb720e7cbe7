#pragma once
// Compiled-in constants of the app. Digits of piece and move codes are texts
// or numbers as the code reading them compares them (see Codes.h); geometry is
// in the main screen's units unless the name ends in _FORDES (commentary board).

namespace velmora {

struct VelmoraConst {
  // --- Run time --------------------------------------------------------------
  static constexpr int FPS = 18;
  static constexpr int WORK_CNT = 50;
  static constexpr int MAX_WORKLIST_PAGE = 5;
  // Appended to the report key's store name; bumping it starts a new key.
  static constexpr int SO_VERSION = 8;
  static constexpr int GAME_ID = 7;

  // --- Sides (the side digit of a piece code) -------------------------------
  static constexpr const char* TEBAN_SENTE = "0";  // the attacker, played by the user
  static constexpr const char* TEBAN_GOTE = "1";   // the defender, played from the answer lines

  // --- Piece kinds (by piece number; promoted kinds are base + 10) ----------
  static constexpr int KOMA_KIND_FU = 1;
  static constexpr int KOMA_KIND_KYO = 2;
  static constexpr int KOMA_KIND_KEI = 3;
  static constexpr int KOMA_KIND_GIN = 4;
  static constexpr int KOMA_KIND_KIN = 5;
  static constexpr int KOMA_KIND_HISHA = 6;
  static constexpr int KOMA_KIND_KAKU = 7;
  static constexpr int KOMA_KIND_GYOKU = 8;
  static constexpr int KOMA_KIND_OU = 9;
  static constexpr int KOMA_KIND_TO = 11;
  static constexpr int KOMA_KIND_NKYO = 12;
  static constexpr int KOMA_KIND_NKEI = 13;
  static constexpr int KOMA_KIND_NGIN = 14;
  static constexpr int KOMA_KIND_RYU = 16;
  static constexpr int KOMA_KIND_UMA = 17;

  // --- Flags and promotion digits -------------------------------------------
  static constexpr int FLG_ON = 1;
  static constexpr int FLG_OFF = 0;     // also: the file digit of a piece in hand
  static constexpr int NARI_NARI = 2;   // promotion digit of a promoted piece
  static constexpr int FUNARI = 1;      // writes "1" into a piece code
  static constexpr int NARI = 2;        // writes "2" into a piece code
  static constexpr int ANS_FUNARI = 0;  // fifth digit of a move code: no promotion
  static constexpr int ANS_NARI = 1;    // fifth digit of a move code: promotes

  // --- Main board geometry -----------------------------------------------------
  static constexpr double KOMAX_START = 468 - 43 - 3;  // 422: file 1, hand slot 1
  static constexpr double KOMAY_START = 75 + 49 + 3;   // 127: rank 1
  static constexpr double KOMADX = 52.26;
  static constexpr double KOMADY = 54.33 * 1.01;        // 54.8733
  static constexpr double KOMADAI_SENTE = 620 + 5 + 6;  // 631: attacker's hand row
  static constexpr double KOMADAI_GOTE = -100;          // defender's hand: out of view
  static constexpr double KOMA_PARK_X = 800;            // a parked piece's x
  // Tap grid of the board clip: left edge of file 1, top edge of rank 1.
  static constexpr double BAN_START_X = 468 - 43;  // 425
  static constexpr double BAN_START_Y = 75 + 49;   // 124
  // Selection cursor: at a piece's x, one unit above its y.
  static constexpr double SEL_KOMAX_START = 468 - 43 - 3;  // 422
  static constexpr double SEL_KOMAY_START = 75 + 49 + 2;   // 126

  // --- Commentary board geometry (inside the viewer) ---------------------------
  static constexpr double KOMAX_START_FORDES = 432.5 - 47.2;  // 385.3
  static constexpr double KOMAX_START_FORDES_SEL = 385.3;
  static constexpr double KOMAY_START_FORDES = 36 - 3.3;  // 32.7
  static constexpr double KOMADX_FORDES = 41.78;
  static constexpr double KOMADY_FORDES = 43.29;
  static constexpr double KOMADAI_SENTE_FORDES = 473 - 42;  // 431
  static constexpr double KOMADAI_GOTE_FORDES = -100;

  // --- Top menu ------------------------------------------------------------------
  static constexpr double TOP_BTN_X = 59;
  static constexpr double TOP_BTN_X2 = 19;

  // --- Explanation marks: kind digit of an arrow code, and its arrow frame ------
  static constexpr int ARROW_CODE_NORMAL = 0;
  static constexpr int ARROW_CODE_TENSEN = 1;
  static constexpr int ARROW_CODE_ATENSION = 2;
  static constexpr int ARROW_CODE_BATU = 3;
  static constexpr int ARROW_CODE_AI = 4;
  static constexpr int ARROW_FRAME_TENSEN = 26;
  static constexpr int ARROW_FRAME_ATENSION = 27;
  static constexpr int ARROW_FRAME_AI = 28;
  static constexpr int ARROW_FRAME_BATU = 29;

  // --- Addresses -------------------------------------------------------------------
  // Hosts are not compiled in: each comes from the settings (keys below) and is
  // joined in front of the path, or in the middle for URL_TWEET2.
  // Collection endpoint: "http://" + host(SETTING_COLLECTION_HOST) + URL_DATA_COLLECTION.
  static constexpr const char* URL_DATA_COLLECTION = "/check/collections/data";
  // Banner page: "http://" + host(SETTING_BANNER_HOST) + this path.
  static constexpr const char* URL_AD_BANNER_PATH = "/trelkan/advertises/display_sorvik1";
  // Maker's introduction pages: "http://" + host(SETTING_MAKER_HOST) + path.
  static constexpr const char* URL_REVIEW = "/vbx/introductions/link/7/1/";
  static constexpr const char* URL_QUORVEL = "/vbx/introductions/link/2/1/";
  // Share link: "https://" + host(SETTING_TWEET_HOST) + URL_TWEET1 + encoded text + " " + URL_TWEET2,
  // where URL_TWEET2 = URL_TWEET2_HEAD + host(SETTING_INTRO_HOST) + URL_TWEET2_TAIL.
  static constexpr const char* URL_TWEET1 = "/intent/tweet?related=trevallo&source=tweetbutton&text=";
  static constexpr const char* URL_TWEET2_HEAD = "%23shogi+http%3A%2F%2F";
  static constexpr const char* URL_TWEET2_TAIL = "%2Fgames%2Fintroductions%2Findex%2F7";
  // LINK_VANTREL, the author's blog, is a whole address held in the settings
  // under SETTING_LINK_VANTREL; nothing of it is compiled in.

  // Settings keys (rt::Settings::value); an empty value means not set.
  static constexpr const char* SETTING_COLLECTION_HOST = "collection_host";
  static constexpr const char* SETTING_BANNER_HOST = "banner_host";
  static constexpr const char* SETTING_MAKER_HOST = "maker_host";
  static constexpr const char* SETTING_TWEET_HOST = "tweet_host";
  static constexpr const char* SETTING_INTRO_HOST = "intro_host";
  static constexpr const char* SETTING_LINK_VANTREL = "link_vantrel";
};

}  // namespace velmora

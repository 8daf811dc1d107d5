// texts.cpp -- every Japanese text of the game (written in UTF-8, compiled to Shift-JIS bytes)
//
// This file alone is compiled with -fexec-charset=CP932: its narrow string literals become
// Shift-JIS in the program. u8 literals stay UTF-8 (file names for the file system).
#include "game/texts.h"

const char kTextWindowTitle[] = "ハロカ";
const char kTextQuestionCaption[] = "ウィンドウ切り替え";
const char kTextQuestion[] = "フルスクリーンで表示しますか？";

const char* const kTextInstructions[5] = {
    "Ｚ：ＡＴＴＡＣＫ",
    "Ｘ：ＳＨＩＥＬＤ",
    "↑：ＧＯ",
    "↓：ＳＴＯＰ",
    "ＣＲＥＡＴＥＤ　ＢＹ　ＺＥＦＲＯＮ",
};

const char* const kTextPrologue[3] = {
    "幼くして両親を失い、学業を捨ててテロ組織に身を投じた爆弾使いの男、コードネーム「ハロカ」。",
    "人類の目を覚まさせるはずだった彼の計画は、決行を前にして脆くも崩れ去った。",
    "警官たちの怒号が入口に響く洞窟に逃げ込んだ彼は、闇の奥へと走り出した。",
};

const char* const kTextEscape[3] = {
    "長い闇を抜けると、頭上には広い空が開け、涼しい風が頬をなでた。",
    "「俺は空が嫌いだ」とつぶやき、彼はすべてを投げ出したくなる心を押し殺した。",
    "前だけを見据え、彼は新たな仲間を探す旅に出た。　　-- BEST END --",
};

const char* const kTextEndings[3][3] = {
    {
        "出口の光に目がくらんだ瞬間、背後から警棒で打ち据えられ、彼は膝をついた。",
        "駆け寄った警官の拳銃が火を噴いた。",
        "彼の手からこぼれ落ちた爆弾が、轟音とともに炸裂した。　　-- BAD END --",
    },
    {
        "後頭部に一撃を受け、彼は地面に崩れ落ちた。",
        "手錠の冷たさを感じながら、視界がゆっくりと薄れていく。",
        "目を覚ますと、そこは揺れる護送船の中だった。　　-- NORMAL END --",
    },
    {
        "振り下ろされた警棒をかわし、彼は追っ手を爆弾で吹き飛ばした。",
        "背後に迫る追っ手の声を聞きながら、彼は平原をひた走った。",
        "逃げ延びなければならない、どこまでも。　　-- GOOD END --",
    },
};

const char kTextShields[] = "× %.1d";
const char kTextClock[] = "TIME %.2d:%.2d";
const char kTextClearTitle[] = "クリアデータ";
const char kTextClearShields[] = "　Ｓ × %.1d";
const char kTextClearTime[] = "　TIME %.2d:%.2d";
const char kTextClearHp[] = "　HP %.3d";
const char kTextFileOpenError[] = "ファイルオープンエラー\n";
const char kClearRecordFileName[] = u8"クリアデータ.txt";

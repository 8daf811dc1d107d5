// texts.js -- the page's own words in each of the game's languages, and the choice of the language
//
// The game draws and names its own texts (po/); the page around it says these. The language is
// chosen as the game chooses it: ?lang=ja or ?lang=en, else the one saved by the settings
// screen, else the first of the browser's languages (navigator.languages) that the game has; a
// browser whose languages the game lacks gets English, one that names none Japanese. The page
// hands ?lang to the game as --lang and the browser's languages as its LANGUAGE (start.js).
'use strict';
(() => {

const kPageTexts = {
  ja: {
    title: 'ハロカ',
    loading: '読み込み中…',
    ended: 'ゲームは終了しました。',
    again: 'もう一度はじめる',
    keys: 'Z 攻撃・決定　X シールド　↑ 加速　↓ 停止　Tab ギブアップ　F1 設定　F2 記録　M 消音　Esc 終了',
    record: 'クリアデータ.txt を保存',
    fullscreen: '全画面',
    padShield: 'シールド',
    padAttack: '攻撃・決定',
    padGiveUp: 'ギブアップ',
    padHold: '長押し',
    padSettings: '設定',
    update: '新しい版を用意しました。',
    updateNow: '新しい版で始める',
    runs: '記録',
    runsEmpty: 'まだ記録はありません。',
    runsWatch: '見る',
    runsSave: '保存',
    runsOpen: 'ジャーナルを開く…',
    runsClose: '閉じる',
  },
  en: {
    title: 'Haroka',
    loading: 'Loading…',
    ended: 'The game has ended.',
    again: 'Play again',
    keys: 'Z attack, start · X shield · ↑ faster · ↓ stop · Tab give up · F1 settings · F2 runs · M mute · Esc quit',
    record: 'Save the clear record (クリアデータ.txt)',
    fullscreen: 'Full screen',
    padShield: 'shield',
    padAttack: 'attack',
    padGiveUp: 'Give up',
    padHold: 'hold',
    padSettings: 'Settings',
    update: 'A new version is ready.',
    updateNow: 'Start the new version',
    runs: 'Runs',
    runsEmpty: 'No runs kept yet.',
    runsWatch: 'Watch',
    runsSave: 'Save',
    runsOpen: 'Open a journal…',
    runsClose: 'Close',
  },
};

// The language code: `asked` (?lang) when the game has it, else `saved` when the game has it,
// else from the browser's languages.
function choose(asked, saved, preferred) {
  if (Object.hasOwn(kPageTexts, asked)) return asked;
  if (Object.hasOwn(kPageTexts, saved)) return saved;
  let named = false;
  for (const tag of preferred || []) {
    const code = String(tag).toLowerCase().split(/[-_]/)[0];
    if (!code) continue;
    named = true;
    if (Object.hasOwn(kPageTexts, code)) return code;
  }
  return named ? 'en' : 'ja';
}

// The language the settings screen saved ("language = en" in the kept settings), if any.
function savedLanguage() {
  try {
    const found = /^[ \t]*language[ \t]*=[ \t]*([a-z]+)[ \t]*$/m.exec(localStorage.getItem('haroka.settings') || '');
    return found ? found[1] : null;
  } catch (e) {
    return null;  // storage refused (private browsing)
  }
}

const asked = new URLSearchParams(location.search).get('lang');
const language = choose(asked, savedLanguage(), navigator.languages);

Haroka.texts = {
  language,                                                  // the code of the page's language
  asked: Object.hasOwn(kPageTexts, asked) ? asked : null,    // ?lang, when the game has it
  words: kPageTexts[language],                               // the page's words in it
};

// The page's words in the chosen language.
{
  const texts = Haroka.texts.words;
  const put = (selector, text) => {
    const element = document.querySelector(selector);
    if (element) element.textContent = text;
  };
  document.documentElement.lang = language;
  document.title = texts.title;
  put('#loading', texts.loading);
  put('#ended p', texts.ended);
  put('#again', texts.again);
  put('#bar span', texts.keys);
  put('#record', texts.record);
  put('#fullscreen', texts.fullscreen);
  put('#pad-x small', texts.padShield);
  put('#pad-z small', texts.padAttack);
  put('#pad-giveup small', texts.padHold);
  put('#pad-settings', texts.padSettings);
  const giveUp = document.querySelector('#pad-giveup');
  if (giveUp && giveUp.firstChild) giveUp.firstChild.textContent = texts.padGiveUp;
  put('#update p', texts.update);
  put('#update-now', texts.updateNow);
  put('#runs-button', texts.runs);
  put('#runs h1', texts.runs);
  put('#runs-empty', texts.runsEmpty);
  put('#runs-open', texts.runsOpen);
  put('#runs-close', texts.runsClose);
}

})();

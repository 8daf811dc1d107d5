// texts.js -- the page's own words in each of the game's languages, and the choice of the language
//
// The game draws and names its own texts (po/); the page around it says these. The language is
// chosen as the game chooses it: ?lang=CODE (ja, en, zh, ru, es, pt, de, fr, pl, ko), else the
// one saved by the settings screen, else the first of the browser's languages
// (navigator.languages) that the game has, traditional Chinese not among them; a browser whose
// languages the game lacks gets English, one that names none Japanese. The page
// hands ?lang to the game as --lang and the browser's languages as its LANGUAGE (start.js).
'use strict';
(() => {

const kPageTexts = {
  ja: {
    title: 'ハロカ',
    loading: '読み込み中…',
    ended: 'ゲームは終了しました。',
    again: 'もう一度はじめる',
    keys: 'Z 攻撃・決定　X シールド　↑ 加速　↓ 停止　Tab ギブアップ　F1 設定　F2 記録　F3 あそびかた　M 消音　Esc 終了',
    record: 'クリアデータ.txt を保存',
    fullscreen: '全画面',
    padShield: 'シールド',
    padAttack: '攻撃・決定',
    padGiveUp: 'ギブアップ',
    padHold: '長押し',
    padSettings: '設定',
    padHowTo: 'あそびかた',
    update: '新しい版を用意しました。',
    updateNow: '新しい版で始める',
    runs: '記録',
    runsEmpty: 'まだ記録はありません。',
    runsWatch: '見る',
    runsSave: '保存',
    runsOpen: 'ジャーナルを開く…',
    runsClose: '閉じる',
    // Narration at the player's own pace and texts spoken: the touch pad's names.
    padUp: '加速',
    padDown: '停止',
  },
  en: {
    title: 'Haroka',
    loading: 'Loading…',
    ended: 'The game has ended.',
    again: 'Play again',
    keys: 'Z attack, start · X shield · ↑ faster · ↓ stop · Tab give up · F1 settings · F2 records · F3 how to play · M mute · Esc quit',
    record: 'Save the clear record (クリアデータ.txt)',
    fullscreen: 'Full screen',
    padShield: 'shield',
    padAttack: 'attack',
    padGiveUp: 'Give up',
    padHold: 'hold',
    padSettings: 'Settings',
    padHowTo: 'How to play',
    update: 'A new version is ready.',
    updateNow: 'Start the new version',
    runs: 'Records',
    runsEmpty: 'No records yet.',
    runsWatch: 'Watch',
    runsSave: 'Save',
    runsOpen: 'Open a journal…',
    runsClose: 'Close',
    // Narration at the player's own pace and texts spoken: the touch pad's names.
    padUp: 'faster',
    padDown: 'stop',
  },
  zh: {
    title: 'Haroka',
    loading: '加载中…',
    ended: '游戏已结束。',
    again: '再玩一次',
    keys: 'Z 攻击・确定　X 护盾　↑ 加速　↓ 停止　Tab 放弃　F1 设置　F2 记录　F3 玩法说明　M 静音　Esc 退出',
    record: '保存通关记录（クリアデータ.txt）',
    fullscreen: '全屏',
    padShield: '护盾',
    padAttack: '攻击・确定',
    padGiveUp: '放弃',
    padHold: '长按',
    padSettings: '设置',
    padHowTo: '玩法说明',
    update: '新版本已准备好。',
    updateNow: '使用新版本开始',
    runs: '记录',
    runsEmpty: '暂无记录。',
    runsWatch: '观看',
    runsSave: '保存',
    runsOpen: '打开日志…',
    runsClose: '关闭',
    // Narration at the player's own pace and texts spoken: the touch pad's names.
    padUp: '加速',
    padDown: '停止',
  },
  ru: {
    title: 'Haroka',
    loading: 'Загрузка…',
    ended: 'Игра окончена.',
    again: 'Играть снова',
    keys: 'Z атака, старт · X щит · ↑ быстрее · ↓ стоп · Tab сдаться · F1 настройки · F2 рекорды · F3 как играть · M звук · Esc выход',
    record: 'Сохранить итог (クリアデータ.txt)',
    fullscreen: 'Во весь экран',
    padShield: 'щит',
    padAttack: 'атака',
    padGiveUp: 'Сдаться',
    padHold: 'удерживать',
    padSettings: 'Настройки',
    padHowTo: 'Как играть',
    update: 'Готова новая версия.',
    updateNow: 'Запустить новую версию',
    runs: 'Рекорды',
    runsEmpty: 'Пока нет сохранённых игр.',
    runsWatch: 'Смотреть',
    runsSave: 'Сохранить',
    runsOpen: 'Открыть журнал…',
    runsClose: 'Закрыть',
    // Narration at the player's own pace and texts spoken: the touch pad's names.
    padUp: 'быстрее',
    padDown: 'стоп',
  },
  es: {
    title: 'Haroka',
    loading: 'Cargando…',
    ended: 'La partida ha terminado.',
    again: 'Jugar otra vez',
    keys: 'Z atacar, empezar · X escudo · ↑ más rápido · ↓ parar · Tab rendirse · F1 opciones · F2 récords · F3 cómo jugar · M silencio · Esc salir',
    record: 'Guardar el registro (クリアデータ.txt)',
    fullscreen: 'Pantalla completa',
    padShield: 'escudo',
    padAttack: 'atacar',
    padGiveUp: 'Rendirse',
    padHold: 'mantener',
    padSettings: 'Opciones',
    padHowTo: 'Cómo jugar',
    update: 'Hay una versión nueva lista.',
    updateNow: 'Empezar la versión nueva',
    runs: 'Récords',
    runsEmpty: 'Todavía no hay partidas guardadas.',
    runsWatch: 'Ver',
    runsSave: 'Guardar',
    runsOpen: 'Abrir un diario…',
    runsClose: 'Cerrar',
    // Narration at the player's own pace and texts spoken: the touch pad's names.
    padUp: 'más rápido',
    padDown: 'parar',
  },
  pt: {
    title: 'Haroka',
    loading: 'Carregando…',
    ended: 'O jogo terminou.',
    again: 'Jogar de novo',
    keys: 'Z atacar, começar · X escudo · ↑ acelerar · ↓ parar · Tab desistir · F1 opções · F2 recordes · F3 como jogar · M mudo · Esc sair',
    record: 'Salvar o registro (クリアデータ.txt)',
    fullscreen: 'Tela cheia',
    padShield: 'escudo',
    padAttack: 'atacar',
    padGiveUp: 'Desistir',
    padHold: 'segurar',
    padSettings: 'Opções',
    padHowTo: 'Como jogar',
    update: 'Uma nova versão está pronta.',
    updateNow: 'Começar a nova versão',
    runs: 'Recordes',
    runsEmpty: 'Nenhuma partida guardada ainda.',
    runsWatch: 'Assistir',
    runsSave: 'Salvar',
    runsOpen: 'Abrir um diário…',
    runsClose: 'Fechar',
    // Narration at the player's own pace and texts spoken: the touch pad's names.
    padUp: 'acelerar',
    padDown: 'parar',
  },
  de: {
    title: 'Haroka',
    loading: 'Wird geladen…',
    ended: 'Das Spiel ist beendet.',
    again: 'Noch einmal spielen',
    keys: 'Z Angriff, Start · X Schild · ↑ schneller · ↓ anhalten · Tab aufgeben · F1 Einstellungen · F2 Bestenliste · F3 So wird gespielt · M stumm · Esc beenden',
    record: 'Abschlussdaten speichern (クリアデータ.txt)',
    fullscreen: 'Vollbild',
    padShield: 'Schild',
    padAttack: 'Angriff',
    padGiveUp: 'Aufgeben',
    padHold: 'halten',
    padSettings: 'Einstellungen',
    padHowTo: 'So wird gespielt',
    update: 'Eine neue Version ist bereit.',
    updateNow: 'Mit der neuen Version starten',
    runs: 'Bestenliste',
    runsEmpty: 'Noch keine Läufe gespeichert.',
    runsWatch: 'Ansehen',
    runsSave: 'Speichern',
    runsOpen: 'Aufzeichnung öffnen…',
    runsClose: 'Schließen',
    // Narration at the player's own pace and texts spoken: the touch pad's names.
    padUp: 'schneller',
    padDown: 'anhalten',
  },
  fr: {
    title: 'Haroka',
    loading: 'Chargement…',
    ended: 'La partie est terminée.',
    again: 'Rejouer',
    keys: 'Z attaque, départ · X bouclier · ↑ accélérer · ↓ s\'arrêter · Tab abandonner · F1 options · F2 records · F3 comment jouer · M muet · Échap quitter',
    record: 'Enregistrer le fichier de fin (クリアデータ.txt)',
    fullscreen: 'Plein écran',
    padShield: 'bouclier',
    padAttack: 'attaque',
    padGiveUp: 'Abandonner',
    padHold: 'maintenir',
    padSettings: 'Options',
    padHowTo: 'Comment jouer',
    update: 'Une nouvelle version est prête.',
    updateNow: 'Lancer la nouvelle version',
    runs: 'Records',
    runsEmpty: 'Aucune partie gardée pour l\'instant.',
    runsWatch: 'Revoir',
    runsSave: 'Enregistrer',
    runsOpen: 'Ouvrir un journal…',
    runsClose: 'Fermer',
    // Narration at the player's own pace and texts spoken: the touch pad's names.
    padUp: 'accélérer',
    padDown: 's\'arrêter',
  },
  pl: {
    title: 'Haroka',
    loading: 'Wczytywanie…',
    ended: 'Gra się zakończyła.',
    again: 'Zagraj ponownie',
    keys: 'Z atak, start · X tarcza · ↑ szybciej · ↓ stop · Tab poddaj się · F1 ustawienia · F2 rekordy · F3 jak grać · M wycisz · Esc wyjście',
    record: 'Zapisz wynik gry (クリアデータ.txt)',
    fullscreen: 'Pełny ekran',
    padShield: 'tarcza',
    padAttack: 'atak',
    padGiveUp: 'Poddaj się',
    padHold: 'przytrzymaj',
    padSettings: 'Ustawienia',
    padHowTo: 'Jak grać',
    update: 'Nowa wersja jest gotowa.',
    updateNow: 'Uruchom nową wersję',
    runs: 'Rekordy',
    runsEmpty: 'Brak zapisanych gier.',
    runsWatch: 'Obejrzyj',
    runsSave: 'Zapisz',
    runsOpen: 'Otwórz dziennik…',
    runsClose: 'Zamknij',
    // Narration at the player's own pace and texts spoken: the touch pad's names.
    padUp: 'szybciej',
    padDown: 'stop',
  },
  ko: {
    title: 'Haroka',
    loading: '불러오는 중…',
    ended: '게임이 끝났습니다.',
    again: '다시 하기',
    keys: 'Z 공격·결정 · X 실드 · ↑ 가속 · ↓ 정지 · Tab 포기 · F1 설정 · F2 기록 · F3 게임 방법 · M 음소거 · Esc 종료',
    record: '클리어 기록 저장 (クリアデータ.txt)',
    fullscreen: '전체 화면',
    padShield: '실드',
    padAttack: '공격·결정',
    padGiveUp: '포기',
    padHold: '길게 누르기',
    padSettings: '설정',
    padHowTo: '게임 방법',
    update: '새 버전이 준비되었습니다.',
    updateNow: '새 버전으로 시작',
    runs: '기록',
    runsEmpty: '아직 기록이 없습니다.',
    runsWatch: '보기',
    runsSave: '저장',
    runsOpen: '저널 열기…',
    runsClose: '닫기',
    // Narration at the player's own pace and texts spoken: the touch pad's names.
    padUp: '가속',
    padDown: '정지',
  },
};

// The language code: `asked` (?lang) when the game has it, else `saved` when the game has it,
// else from the browser's languages.
function choose(asked, saved, preferred) {
  if (Object.hasOwn(kPageTexts, asked)) return asked;
  if (Object.hasOwn(kPageTexts, saved)) return saved;
  let named = false;
  for (const tag of preferred || []) {
    const [code, region] = String(tag).toLowerCase().split(/[-_]/);
    if (!code) continue;
    named = true;
    // The game's Chinese is in simplified characters, which Taiwan, Hong Kong and Macao do not read.
    if (code === 'zh' && ['tw', 'hk', 'mo', 'hant'].includes(region)) continue;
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

// Puts the page's words in the language of `code` on the page (the title is the game's once it runs).
function show(code, withTitle) {
  const texts = kPageTexts[code];
  const put = (selector, text) => {
    const element = document.querySelector(selector);
    if (element) element.textContent = text;
  };
  document.documentElement.lang = code;
  if (withTitle) document.title = texts.title;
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
  put('#pad-howto', texts.padHowTo);
  const giveUp = document.querySelector('#pad-giveup');
  if (giveUp && giveUp.firstChild) giveUp.firstChild.textContent = texts.padGiveUp;
  put('#update p', texts.update);
  put('#update-now', texts.updateNow);
  put('#runs-button', texts.runs);
  put('#runs-title', texts.runs);
  put('#runs-empty', texts.runsEmpty);
  put('#runs-open', texts.runsOpen);
  put('#runs-close', texts.runsClose);
}

Haroka.texts = {
  language,                                                  // the code of the page's language
  asked: Object.hasOwn(kPageTexts, asked) ? asked : null,    // ?lang, when the game has it
  words: kPageTexts[language],                               // the page's words in it

  // The page's words follow the game's language (chosen on its settings screen) at once.
  use(code) {
    if (!Object.hasOwn(kPageTexts, code) || code === this.language) return;
    this.language = code;
    this.words = kPageTexts[code];
    show(code, false);
  },
};
show(language, true);

})();

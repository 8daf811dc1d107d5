// speech.js -- the texts the game says aloud, for the player's screen reader, and the page's names
//
// A polite live region (#speech, out of sight) takes each text as a paragraph of its own, in the
// game's language, so that a screen reader reads it once it has finished what it reads; a text
// said "now" replaces what is there. The touch pad's keys and the canvas get names in the page's
// language, the pad's keys as buttons.
'use strict';
(() => {

const kKeptTexts = 4;  // paragraphs left in the region; older ones go

Haroka.speech = {
  utf8: new TextDecoder('utf-8'),

  say(bytes, language, now) {
    const region = Haroka.element('speech');
    if (!region) return;
    if (now) region.replaceChildren();
    while (region.childElementCount >= kKeptTexts) region.firstElementChild.remove();
    const line = document.createElement('p');
    line.lang = this.utf8.decode(language);
    line.textContent = this.utf8.decode(bytes);
    region.append(line);
  },
};

// The names, in the page's language.
{
  const texts = Haroka.texts.words;
  const name = (selector, label) => {
    const element = document.querySelector(selector);
    if (!element || !label) return;
    element.setAttribute('aria-label', label);
    if (element.classList.contains('key')) element.setAttribute('role', 'button');
  };
  name('#screen', texts.title);
  name('#pad-up', texts.padUp);
  name('#pad-down', texts.padDown);
  name('#pad-x', texts.padShield);
  name('#pad-z', texts.padAttack);
  name('#pad-giveup', texts.padGiveUp + ' (' + texts.padHold + ')');
  name('#pad-settings', texts.padSettings);
  name('#pad-howto', texts.padHowTo);
  const pad = document.querySelector('#pad');
  if (pad) pad.removeAttribute('aria-hidden');
}

})();

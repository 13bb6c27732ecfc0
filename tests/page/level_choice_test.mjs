// The page's control of the computer's level and the storage that keeps
// it, without a browser: radios and storages of the test's own.
//
// Usage: node --test tests/page/level_choice_test.mjs
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { LEVELS, LevelChoice, pageStorage, storedLevel } from '../../web/page/level_choice.js';

// A radio of the control: its value, whether it is checked, and its change
// as the browser's, made by choose().
class TestRadio extends EventTarget {
  constructor(value) {
    super();
    Object.assign(this, { value, checked: false });
  }

  choose() {
    this.checked = true;
    this.dispatchEvent(new Event('change'));
  }
}

// A storage that holds what it is given, or throws at each call where it
// refuses.
function testStorage(held = {}, refusing = false) {
  const refuse = () => {
    throw new Error('refused');
  };
  return {
    held,
    getItem: refusing ? refuse : (key) => held[key] ?? null,
    setItem: refusing ? refuse : (key, value) => {
      held[key] = String(value);
    },
  };
}

// Returns the control's radios, the control made with them and storage,
// and the levels that it gave on. The radios come as the page's HTML
// paints them, easy checked; the player checked the one of the level
// chosen, if any, before the control came.
function control(storage, chosen = null) {
  const radios = LEVELS.map((level) => new TestRadio(level));
  radios.forEach((radio) => {
    radio.checked = radio.value === (chosen ?? 'easy');
  });
  const given = [];
  const early = radios.find((radio) => radio.value === chosen) ?? null;
  return { radios, given, choice: new LevelChoice(radios, storage, (level) => given.push(level), early) };
}

test('the level kept is checked: easy on a first visit, or where the storage holds no level or refuses', () => {
  const cases = [
    ['a level kept', testStorage({ 'tictactoe.computer': 'impossible' }), 'impossible'],
    ['another level kept', testStorage({ 'tictactoe.computer': 'medium' }), 'medium'],
    ['a first visit', testStorage(), 'easy'],
    ['no level', testStorage({ 'tictactoe.computer': 'hard' }), 'easy'],
    ['no storage', null, 'easy'],
    ['a storage that refuses', testStorage({}, true), 'easy'],
  ];
  for (const [name, storage, level] of cases) {
    const { radios, given, choice } = control(storage);
    assert.deepEqual([choice.level, radios.filter((radio) => radio.checked).map((radio) => radio.value), given],
      [level, [level], []], name);
  }
});

test('a radio that the player chose before the control came is the level, kept in storage, where the page\'s ' +
  'HTML checked another', () => {
  const cases = [
    ['another level', 'medium', 'impossible', 'impossible'],
    ['the level kept', 'medium', 'medium', 'medium'],
    ['easy, the one that the page painted', 'impossible', 'easy', 'easy'],
    ['none', 'medium', null, 'medium'],
    ['on a first visit', undefined, 'medium', 'medium'],
  ];
  for (const [name, kept, chosen, level] of cases) {
    const storage = testStorage(kept === undefined ? {} : { 'tictactoe.computer': kept });
    const { radios, given, choice } = control(storage, chosen);
    assert.deepEqual([choice.level, radios.filter((radio) => radio.checked).map((radio) => radio.value), given,
      storage.held['tictactoe.computer']], [level, [level], [], kept === undefined && chosen === null ? undefined
      : level], name);
  }
  const refused = control(testStorage({}, true), 'impossible');
  assert.equal(refused.choice.level, 'impossible');
});

test('a level chosen is the level, given on and kept in storage; where storage refuses, for the visit', () => {
  const storage = testStorage();
  const { radios, given, choice } = control(storage);
  radios[2].choose();
  radios[1].choose();
  assert.deepEqual([choice.level, storedLevel(storage), given], ['medium', 'medium', ['impossible', 'medium']]);
  for (const refusing of [testStorage({}, true), null]) {
    const refused = control(refusing);
    refused.radios[2].choose();
    assert.deepEqual([refused.choice.level, refused.given], ['impossible', ['impossible']]);
  }
});

test('the page\'s storage is none where the browser refuses it, or has none', () => {
  assert.equal(pageStorage(), null);
  const storage = testStorage();
  globalThis.window = { localStorage: storage };
  try {
    assert.equal(pageStorage(), storage);
    Object.defineProperty(globalThis.window, 'localStorage', { get: () => {
      throw new Error('SecurityError');
    } });
    assert.equal(pageStorage(), null);
  } finally {
    delete globalThis.window;
  }
});

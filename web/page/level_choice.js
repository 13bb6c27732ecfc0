// How the computer plays, as the player chose it on the page's control and
// as the page's storage keeps it for the next visit: easy, medium or
// impossible.

export const LEVELS = ['easy', 'medium', 'impossible'];
// The level of a first visit, and where storage holds none of the levels.
const FIRST_LEVEL = 'easy';
// The storage's key of the level chosen.
const KEY = 'tictactoe.computer';

// Returns the page's lasting storage, or null where the browser refuses
// it (storage turned off, a sandbox).
export function pageStorage() {
  try {
    return window.localStorage;
  } catch {
    return null;
  }
}

// Returns the level that storage (a Storage, or null) keeps, or easy where
// it keeps none of the levels or cannot be read (null's read throws too).
export function storedLevel(storage) {
  try {
    const level = storage.getItem(KEY);
    return LEVELS.includes(level) ? level : FIRST_LEVEL;
  } catch {
    return FIRST_LEVEL;
  }
}

// The control: radio buttons, one a level, whose value is the level's name.
export class LevelChoice {
  // Checks the radio of the level that storage keeps, but where the player
  // chose one (early, a radio) before the control came: that becomes the
  // level, kept in storage. Keeps each level chosen after, in storage too
  // where it takes it, and gives it to chosen.
  constructor(radios, storage, chosen, early = null) {
    Object.assign(this, { storage, chosen });
    this.level = storedLevel(storage);
    if (early !== null) {
      this.level = early.value;
      this.store();
    }
    for (const radio of radios) {
      radio.checked = radio.value === this.level;
      radio.addEventListener('change', () => this.choose(radio.value));
    }
  }

  // Makes level the one chosen, gives it to chosen and stores it.
  choose(level) {
    this.level = level;
    this.chosen(level);
    this.store();
  }

  // Keeps the level in storage; where storage is none or refuses it, it
  // lasts the visit.
  store() {
    try {
      this.storage.setItem(KEY, this.level);
    } catch {
      // Kept for the visit alone.
    }
  }
}

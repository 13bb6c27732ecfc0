// The page's line input without a browser: edits of the entry field
// against the bytes that the game gets and what the terminal then shows,
// on xterm.js's own terminal without a screen (@xterm/headless), laying
// characters out as the page's does.
//
// Usage: node --test tests/page/line_input_test.mjs
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { cells, openInput, screen, sent, settled, written } from './headless_input.mjs';

const NAME = 'Enter Your Name:';
const MODE = 'Select Game Mode.';

// What each step of a case does: the game writes, the field's text becomes
// the text given (a key, a composition, a paste, Backspace: the browser's
// edit, whatever it was), a key adds its text to the field's, Ctrl-D is
// pressed, a tap answers a prompt in place of the field's text; or what
// must hold then: the screen's lines, the characters and widths of a row's
// cells from a column on, what the game has been sent.
const STEPS = {
  game: written,
  field: ({ field, input }, text) => {
    field.value = text;
    input.edited();
  },
  key: ({ field, input }, text) => {
    field.value += text;
    input.edited();
  },
  ctrlD: ({ input }) => input.endOfInput(),
  tap: ({ input }, answer) => input.enterInstead(answer),
};
const CHECKS = {
  screen: async ({ terminal }, lines) => assert.deepEqual(await screen(terminal), lines),
  cells: async ({ terminal }, [row, from, expected]) => {
    await settled(terminal);
    assert.deepEqual(cells(terminal)[row].slice(from), expected);
  },
  sent: ({ input }, text) => assert.equal(sent(input), text),
};

// Each case: the terminal's width (or its width and height) and the steps,
// in order.
const CASES = [
  ['keys, one by one, and Enter', 40, [
    ['game', NAME], ['field', 'A'], ['field', 'An'], ['field', 'Ann'], ['screen', [`${NAME}Ann`]], ['sent', ''],
    ['field', 'Ann\n'], ['sent', 'Ann\n'], ['field', ''], ['game', 'next'], ['screen', [`${NAME}Ann`, 'next']]]],
  ['a composition replaced by what it composed', 40, [
    ['game', NAME], ['field', 'li'], ['field', '李'], ['field', '李明'], ['screen', [`${NAME}李明`]],
    ['field', '李明\n'], ['sent', '李明\n']]],
  ['a paste of lines, with CR LF and CR line ends and control characters', 40, [
    ['game', `${MODE}\n`], ['field', '2\r\nAnn\rB\to\x07\x85b'], ['sent', '2\nAnn\n'], ['screen', [MODE, '2', 'Ann', 'Bob']]]],
  ['Backspace', 40, [
    ['game', NAME], ['field', 'Bobb'], ['field', 'Bob'], ['screen', [`${NAME}Bob`]], ['field', ''],
    ['screen', [NAME]]]],
  ['characters two columns wide, rubbed out and typed over', 40, [
    ['game', NAME], ['field', '李明华'], ['field', '李明'], ['screen', [`${NAME}李明`]],
    ['cells', [0, 16, [['李', 2], ['', 0], ['明', 2], ['', 0]]]], ['field', ''],
    ['field', 'Ann'], ['screen', [`${NAME}Ann`]], ['field', 'Ann😀'], ['field', 'Ann'], ['field', 'Annie'],
    ['screen', [`${NAME}Annie`]], ['field', 'Annie\n'], ['sent', 'Annie\n']]],
  ['combining marks', 40, [
    ['game', NAME], ['field', 'Rene\u0301e'], ['screen', [`${NAME}Rene\u0301e`]],
    ['cells', [0, 16, [['R', 1], ['e', 1], ['n', 1], ['e\u0301', 1], ['e', 1]]]], ['field', 'Rene\u0301'],
    ['field', 'Rene'], ['field', 'Renx'], ['screen', [`${NAME}Renx`]]]],
  ['a mark that begins the typed line joins the prompt\'s last character, and goes from it when rubbed out', 40, [
    ['game', NAME], ['field', 'x'], ['field', '\u0300'], ['cells', [0, 15, [[':\u0300', 1]]]], ['field', ''],
    ['cells', [0, 15, [[':', 1]]]], ['key', '\u200d'], ['key', 'a'], ['cells', [0, 15, [[':\u200d', 1], ['a', 1]]]]]],
  ['on an empty line, a mark stands alone in a column of its own, as the terminal puts it', 4, [
    ['field', '\u0301\u0301abc'], ['cells', [0, 0, [['\u0301', 0], ['\u0301', 0], ['a', 1], ['b', 1]]]],
    ['field', 'x'], ['screen', ['x']]]],
  ['a prompt of marks alone, sent by Ctrl-D on an empty line, and a line typed after it and rubbed out', 10, [
    ['field', '\u0301'], ['ctrlD'], ['field', 'ab'], ['field', 'a'], ['cells', [0, 0, [['\u0301', 0], ['a', 1]]]]]],
  ['a line that wraps, rubbed out to its first row and past its start', 20, [
    ['game', NAME], ['field', 'a'.repeat(30)], ['screen', [`${NAME}aaaa`, 'a'.repeat(20), 'a'.repeat(6)]],
    ['field', 'a'.repeat(5)], ['screen', [`${NAME}aaaa`, 'a']], ['field', 'a'.repeat(4)],
    ['screen', [`${NAME}aaaa`]], ['field', ''], ['screen', [NAME]], ['field', 'Ann'], ['screen', [`${NAME}Ann`]]]],
  ['a wide character that does not fit the row\'s last column', 20, [
    ['game', 'Your move, 19 long:'], ['field', '李'], ['screen', ['Your move, 19 long:', '李']],
    ['cells', [1, 0, [['李', 2], ['', 0]]]], ['field', ''],
    ['field', 'ab'], ['screen', ['Your move, 19 long:a', 'b']], ['field', 'a'], ['screen', ['Your move, 19 long:a']]]],
  ['a prompt taller than the screen: the line is redrawn from the prompt\'s last row', [10, 2], [
    ['game', `${'P'.repeat(25)}:`], ['field', 'ab'], ['field', 'a'], ['screen', ['P'.repeat(10), 'P'.repeat(10), 'PPPPP:a']]]],
  ['Ctrl-D on a typed line: sent without a line end, and kept on the screen', 40, [
    ['game', 'X:'], ['field', 'Ann'], ['ctrlD'], ['sent', 'Ann'], ['game', 'O;'], ['screen', ['X:AnnO;']],
    ['key', 'B'], ['screen', ['X:AnnO;B']], ['field', 'Bobb'], ['field', ''], ['screen', ['X:AnnO;']]]],
  ['Ctrl-D on an empty line: the end of the input; nothing typed after it is kept', 40, [
    ['game', 'X:'], ['ctrlD'], ['field', 'Ann\n'], ['sent', ''], ['field', 'Bob'], ['screen', ['X:']]]],
  ['lines typed ahead of the game: the line being typed follows its output', 40, [
    ['game', 'Pick:'], ['field', '5\n7\n8'], ['sent', '5\n7\n'], ['game', 'Taken.\nPick:'],
    ['screen', ['Pick:5', '7', 'Taken.', 'Pick:8']], ['field', ''], ['screen', ['Pick:5', '7', 'Taken.', 'Pick:']]]],
  ['a tap\'s answer in place of a half-typed line, which goes from the field and the screen', 40, [
    ['game', 'Pick:'], ['field', '71'], ['tap', '5'], ['sent', '5\n'], ['screen', ['Pick:5']], ['game', 'Taken.\n'],
    ['screen', ['Pick:5', 'Taken.']], ['key', '8'], ['screen', ['Pick:5', 'Taken.', '8']], ['key', '\n'],
    ['sent', '5\n8\n']]],
];

for (const [name, columns, steps] of CASES) {
  test(name, async () => {
    const opened = openInput(...[columns].flat());
    for (const [index, [kind, argument]] of steps.entries()) {
      const check = CHECKS[kind];
      if (check) {
        await check(opened, argument, `step ${index + 1}`);
      } else {
        STEPS[kind](opened, argument);
      }
    }
  });
}

test('the game reads at most the size it asks for, then the rest, then the end of input', async () => {
  const { field, input } = openInput(40);
  field.value = 'Ann\n';
  input.edited();
  input.endOfInput();
  const text = async (size) => {
    const bytes = await input.read(size);
    return bytes === null ? null : Buffer.from(bytes).toString();
  };
  assert.deepEqual([await text(2), await text(10), await text(10)], ['An', 'n\n', null]);
});

test('lines sent before a read come in one read, as many as fit its size', async () => {
  const { field, input } = openInput(40);
  field.value = '0\n0\n5\n';
  input.edited();
  const text = async (size) => Buffer.from(await input.read(size)).toString();
  assert.deepEqual([await text(5), await text(5)], ['0\n0\n5', '\n']);
});

test('a game that waits is woken by the line that it waits for, and told what its prompt was', async () => {
  const opened = openInput(40);
  const { field, input } = opened;
  const prompts = [];
  input.onReading = (prompt) => prompts.push(prompt);
  written(opened, 'Name:');
  const read = input.read(100);
  await Promise.resolve();
  assert.ok(input.lineAwaited);
  field.value = 'Ann\n';
  input.edited();
  assert.equal(Buffer.from(await read).toString(), 'Ann\n');
  assert.deepEqual(prompts, ['Name:']);
  assert.ok(!input.lineAwaited);
});

test('the game\'s prompt is told once at each read at it, a line typed ahead or not; Ctrl-D\'s text makes it anew',
  async () => {
    const opened = openInput(40);
    const { field, input } = opened;
    const prompts = [];
    input.onReading = (prompt) => prompts.push(prompt);
    const typed = (text) => {
      field.value = text;
      input.edited();
    };
    const first = input.read(10);
    typed('\n');
    await first;
    written(opened, 'Name:');
    typed('Ann\n');
    await input.read(2);
    await input.read(10);
    written(opened, '\nAge:');
    const read = input.read(10);
    typed('4');
    input.endOfInput();
    await read;
    typed('2\n');
    await input.read(10);
    assert.deepEqual(prompts, ['', 'Name:', 'Age:', 'Age:4']);
  });

test('the cursor stands at a row\'s start when neither a prompt nor a typed line is on it', () => {
  const opened = openInput(40);
  const { field, input } = opened;
  const cases = [['', '', true], ['', 'A', false], ['Name:', '', false], ['Name:\n', '', true]];
  for (const [output, text, atStart] of cases) {
    written(opened, output);
    field.value = text;
    input.edited();
    assert.equal(input.atLineStart, atStart, JSON.stringify([output, text]));
    field.value = '';
    input.edited();
  }
});

test('a key typed at the end of the line writes only what it adds', async () => {
  const { terminal, field, input } = openInput(40);
  field.value = 'Ann';
  input.edited();
  const written = [];
  const write = terminal.write.bind(terminal);
  terminal.write = (text) => written.push(text) && write(text);
  field.value = 'Anni';
  input.edited();
  assert.deepEqual(written, ['i']);
});

test('a character whose bytes come in two writes is shown whole', async () => {
  const { terminal, display } = openInput(40);
  const bytes = new TextEncoder().encode('李:');
  display.write(bytes.subarray(0, 2));
  display.write(bytes.subarray(2));
  assert.deepEqual(await screen(terminal), ['李:']);
});

test('the field is set only when its text is not the line being typed, as a keyboard may compose in it', () => {
  const { input } = openInput(40);
  let text = '';
  const written = [];
  const field = {
    get value() {
      return text;
    },
    set value(value) {
      written.push(value);
      text = value;
    },
  };
  input.field = field;
  for (const typed of ['A', 'An', 'Ann\nB']) {
    text = typed;
    input.edited();
  }
  assert.deepEqual(written, ['B']);
});

test('Ctrl-D does nothing once the input has ended', () => {
  const { field, input } = openInput(40);
  input.endOfInput();
  field.value = 'Ann';
  input.endOfInput();
  assert.equal(sent(input), '');
});

// eslint's settings for every script of the project: the page's and its
// host's, which run in a browser or node, and the tools and tests, which run
// in node.
'use strict';

const js = require('@eslint/js');
const globals = require('globals');

module.exports = [
  { ignores: ['build/', 'node_modules/'] },
  js.configs.recommended,
  {
    languageOptions: {
      ecmaVersion: 2022,
      sourceType: 'commonjs',
      globals: { ...globals.node },
    },
    rules: {
      'no-unused-vars': ['error', { argsIgnorePattern: '^_' }],
      eqeqeq: 'error',
      curly: 'error',
      'prefer-const': 'error',
      'no-var': 'error',
      strict: ['error', 'global'],
    },
  },
  {
    files: ['web/page.js'],
    languageOptions: { sourceType: 'script', globals: { ...globals.browser } },
  },
  {
    // Scripts of the page that node loads as modules too.
    files: ['web/line_input.js', 'web/game_screen.js'],
    languageOptions: { sourceType: 'script', globals: { ...globals.browser, module: 'writable' } },
  },
  {
    // What it makes, the page's script uses, and the game in play it
    // changes.
    files: ['web/worker_game.js'],
    languageOptions: { sourceType: 'script', globals: { ...globals.browser } },
    rules: { 'no-unused-vars': ['error', { vars: 'local' }], 'prefer-const': 'off' },
  },
  {
    files: ['web/game_worker.js'],
    languageOptions: { sourceType: 'script', globals: { ...globals.worker } },
  },
  {
    files: ['web/service_worker.js'],
    languageOptions: { sourceType: 'script', globals: { ...globals.serviceworker } },
  },
  {
    files: ['web/register_worker.js'],
    languageOptions: { sourceType: 'script', globals: { ...globals.browser } },
  },
  {
    // Run inside the game's JavaScript, whose names it uses.
    files: ['web/host_node.js'],
    languageOptions: { sourceType: 'script' },
  },
  {
    // Functions whose text runs in the page.
    files: ['tests/*.js', 'bench/*.js'],
    languageOptions: { globals: { ...globals.browser, ...globals.node } },
  },
];

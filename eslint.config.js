// eslint's settings for every script of the project: the page's ES modules
// and its host's, which run in a browser, a worker or node, and the tools
// and tests, which run in node.
'use strict';

const js = require('@eslint/js');
const globals = require('globals');

module.exports = [
  { ignores: ['build/', 'node_modules/'] },
  js.configs.recommended,
  {
    languageOptions: {
      ecmaVersion: 2024,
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
    // ES modules: everything under web/ (its package.json says so) and the
    // tests that import the page's modules.
    files: ['web/**/*.js', 'tests/*.mjs', 'bench/bare_terminal.js'],
    languageOptions: { sourceType: 'module' },
  },
  {
    files: ['web/page/**/*.js', 'web/site/register_service_worker.js', 'bench/bare_terminal.js'],
    languageOptions: { globals: { ...globals.browser } },
  },
  {
    files: ['web/game_worker/**/*.js'],
    languageOptions: { globals: { ...globals.worker } },
  },
  {
    files: ['web/site/service_worker.js'],
    languageOptions: { globals: { ...globals.serviceworker } },
  },
  {
    // Run inside the game's JavaScript under node, whose names it uses.
    files: ['web/node/host.js'],
    languageOptions: { sourceType: 'script' },
  },
  {
    // Functions whose text runs in the page.
    files: ['tests/*.js', 'tests/*.mjs', 'bench/*.js'],
    languageOptions: { globals: { ...globals.browser, ...globals.node } },
  },
];

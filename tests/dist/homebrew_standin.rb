# A stand-in for the part of Homebrew's formula DSL that the release's
# formula uses, to run its install and test steps on Linux without
# Homebrew: it loads the formula, checks that its URL names the source
# tarball given and that its sha256 is that tarball's, unpacks the tarball,
# runs the formula's install in it with PREFIX as the formula's prefix, then
# runs its test block. Prints each step; exits 1 at the first that fails.
#
# Usage: ruby homebrew_standin.rb FORMULA SOURCE_TARBALL PREFIX
require "digest"
require "open3"
require "pathname"
require "tmpdir"

# What a formula's class and its install and test steps call, as Homebrew
# gives them.
class Formula
  class << self
    attr_reader :build_dependencies, :test_block

    # Each sets its field of the formula, or given nothing returns it.
    %i[desc homepage url sha256 license].each do |field|
      define_method(field) do |value = nil|
        value.nil? ? instance_variable_get("@#{field}") : instance_variable_set("@#{field}", value)
      end
    end

    def depends_on(dependency)
      @build_dependencies ||= []
      dependency.each { |name, kind| @build_dependencies << name if kind == :build }
    end

    def test(&block) = (@test_block = block)
  end

  attr_reader :prefix

  def initialize(prefix) = (@prefix = Pathname(prefix))

  def bin = prefix / "bin"

  # The version, as Homebrew reads it from the URL's file name.
  def version = self.class.url[/-(\d+(?:\.\d+)+)\.tar\.gz\z/, 1]

  # Homebrew's arguments for every CMake build: its prefix, a release
  # build, and no tests.
  def std_cmake_args
    ["-DCMAKE_INSTALL_PREFIX=#{prefix}", "-DCMAKE_BUILD_TYPE=Release", "-DCMAKE_FIND_FRAMEWORK=LAST",
     "-DCMAKE_VERBOSE_MAKEFILE=ON", "-Wno-dev", "-DBUILD_TESTING=OFF"]
  end

  def system(*command)
    puts "system: #{command.join(" ")}"
    Kernel.system(*command) or raise "the command failed: #{command.join(" ")}"
  end

  def shell_output(command, status = 0) = pipe_output(command, "", status)

  def pipe_output(command, input, status = 0)
    output, done = Open3.capture2(command, stdin_data: input)
    raise "#{command} exited #{done.exitstatus}, not #{status}" unless done.exitstatus == status

    output
  end

  def assert_equal(expected, actual)
    raise "expected #{expected.inspect}, got #{actual.inspect}" unless expected == actual
  end

  def assert_match(expected, actual)
    raise "#{expected.inspect} is not in what ends #{actual[-80..].inspect}" unless actual.match?(expected)
  end
end

formula_file, tarball, prefix = ARGV
load formula_file
formula = Formula.subclasses.first
tarball_name = File.basename(tarball)
raise "the formula's URL #{formula.url} does not name #{tarball_name}" unless formula.url.end_with?("/#{tarball_name}")
raise "the formula's sha256 is not #{tarball_name}'s" unless formula.sha256 == Digest::SHA256.file(tarball).hexdigest
raise "the formula does not build with CMake and Ninja" unless formula.build_dependencies.sort == %w[cmake ninja]

puts "#{formula_file}: its URL and sha256 are #{tarball_name}'s; it builds with #{formula.build_dependencies.join(" and ")}"
Dir.mktmpdir do |folder|
  Kernel.system("tar", "-xzf", tarball, "-C", folder) or raise "#{tarball} does not unpack"
  Dir.chdir(File.join(folder, tarball_name.delete_suffix(".tar.gz"))) do
    installed = formula.new(prefix)
    installed.install
    puts "installed into #{prefix}: #{Dir.glob("**/*", base: prefix).select { |f| File.file?(File.join(prefix, f)) }.join(" ")}"
    installed.instance_eval(&formula.test_block)
    puts "its test passed"
  end
end

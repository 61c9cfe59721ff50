#!/usr/bin/perl -w
# rotate_logs.pl - compress and prune the nightly log files.
#
# Usage: rotate_logs.pl [--keep N] [--dry-run] DIR...

use strict;
use vars qw($VERSION);
use integer;
use constant MAX_KEEP => 30;

$VERSION = '1.04';

my %opts = (keep => 7, dry => 0);
my @dirs;
my $total_bytes = 0;

while (my $arg = shift @ARGV) {
    if ($arg eq '--keep') {
        $opts{keep} = shift @ARGV;
        die "keep must be a number\n" unless $opts{keep} =~ /^\d+$/;
    } elsif ($arg eq '--dry-run') {
        $opts{dry} = 1;
    } else {
        push @dirs, $arg;
    }
}
$opts{keep} = MAX_KEEP if $opts{keep} > MAX_KEEP;

@dirs = ('/var/log/app') unless @dirs;
$| = 1;
print STDERR "scanning ", scalar(@dirs), " directories\n" if $ENV{VERBOSE};

sub usage {
    my $prog = $0;
    $prog =~ s{.*/}{};
    print <<"END";
Usage: $prog [--keep N] [--dry-run] DIR...
  --keep N    keep N generations (default $opts{keep})
END
    exit 2;
}

sub rotate {
    my ($dir, $keep) = @_;
    opendir(my $dh, $dir) or do { warn "cannot open $dir: $!\n"; return 0 };
    my @logs = sort { -M "$dir/$a" <=> -M "$dir/$b" } grep { /\.log(\.\d+)?$/ } readdir $dh;
    closedir $dh;
    my $count = 0;
    foreach my $file (@logs) {
        my $path = "$dir/$file";
        my @st = stat $path;
        next unless @st;
        $total_bytes += $st[7];
        if (++$count > $keep) {
            print "remove $path\n";
            unlink $path unless $opts{dry};
            next;
        }
        if ($file =~ m/^(\w+)\.log\.(\d+)$/ && $2 >= 1) {
            my ($base, $n) = ($1, $2);
            my $next = "$dir/$base.log." . ($n + 1);
            rename $path, $next or warn "rename failed: $!";
        }
    }
    return $count;
}

my $rotated = 0;
for my $d (@dirs) {
    $rotated += rotate($d, $opts{keep});
}

my $size = sprintf("%.1f", $total_bytes / 1024 ** 2);
my $line = '-' x 40;
print "$line\n";
printf "%d files, %s MB\n", $rotated, $size;

# Numbers, ranges and odd operators.
my @range = (1..5);
my $ratio = 1e-5 * 0x1F + .5;
my $joined = join(', ', @range) . ' and ' . $ratio;
$joined .= "!";
my $str = $a$b;
my $pid = $$;
my $first = $12;
$^W = 1;
local $_ = "a" x 3;
my %seen = ();
$seen{$_}++ for @range;
my @pairs = map { [$_, $seen{$_}] } keys %seen;
my $cmp = $a cmp $b || $a <=> $b;
my $ok = (1 == 1) and not (2 != 2) or 0;
print "ok\n" if $ok && $pid ne '';
$x = $x ** 2; $x **= 2; $x //= 0;
printf STDOUT "%s\n", ($0 =~ tr/a-z/A-Z/r);
my $h = {'key' => "value", q => 'it''s'};
my $ref = \@range;
print "last: $$ref[-1] $#range\n";
open(my $fh, '<', "/etc/passwd") || die "no passwd: $!";
while (<$fh>) {
    chomp;
    my @f = split /:/;
    next if $f[2] < 1000;
    print join("\t", @f[0, 2, 5]), "\n";
}
close $fh;
__END__
=pod

Leftover text after the end marker is scanned as code.

/*
 * Inventory ledger for the warehouse service.
 * Keeps stock levels per item and reports shortfalls.
 */
package org.example.warehouse;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.function.Predicate;

/**
 * A ledger of stock movements, keyed by item code.
 *
 * @param <K> the type of the item codes
 * @author the warehouse team
 */
@SuppressWarnings("unchecked")
public final class Ledger<K extends Comparable<K>> implements Iterable<Map.Entry<K, Long>> {
    /** Largest quantity a single movement may carry. */
    public static final long MAX_MOVEMENT = 0x7FFFFFFFL;
    private static final double REORDER_RATIO = .25;
    private static final float TAX = 1.5e3f;
    private static final char SEPARATOR = '\t';
    private static final String $PREFIX = "item:";

    private final Map<K, Long> stock = new HashMap<>();
    private final List<String> journal = new ArrayList<>();
    private volatile int revision;
    private transient boolean dirty = false;

    /**/
    public Ledger() {
        this(16);
    }
    /* the documentation opener above runs on until here */

    protected Ledger(int capacity) {
        if (capacity < 0 || capacity >= 1 << 20) {
            throw new IllegalArgumentException("bad capacity: " + capacity);
        }
        revision = 5-3; // a tiny joke of a revision number
    }

    /**
     * Records a movement.
     * @return the new quantity
     */
    @Override
    public synchronized long move(K item, long delta) throws LedgerException {
        if (item == null) throw new LedgerException("no item");
        long current = stock.getOrDefault(item, 0L);
        long next = current + delta;
        if (next < 0 && !allowNegative()) {
            throw new LedgerException("shortfall of " + (-next) + " for \"" + item + "\"");
        }
        stock.put(item, next);
        journal.add($PREFIX + item + SEPARATOR + delta);
        revision++;
        dirty |= delta != 0;
        return next;
    }

    boolean allowNegative() {
        return false;
    }

    /** Items whose stock fell below the reorder ratio of their peak. */
    public List<K> shortfalls(Map<K, Long> peaks) {
        List<K> out = new ArrayList<>();
        for (Map.Entry<K, Long> e : stock.entrySet()) {
            Long peak = peaks.get(e.getKey());
            if (peak != null && e.getValue() < peak * REORDER_RATIO) {
                out.add(e.getKey());
            }
        }
        return out;
    }

    public int checksum() {
        int h = revision;
        for (String line : journal) {
            h ^= line.hashCode();
            h <<= 1;
            h >>>= 3;
            h = h >> 2 | h >>> 30;
            h %= 1_000_003;
        }
        return h & 0xFFFF;
    }

    public long count(Predicate<? super K> filter) {
        long n = 0;
        for (K key : stock.keySet())
            n += filter.test(key) ? 1 : 0;
        return n;
    }

    @Deprecated
    public String describe() {
        StringBuilder sb = new StringBuilder();
        switch (revision % 3) {
        case 0:
            sb.append('a');
            break;
        case 1:
            sb.append('\'');
            break;
        default:
            sb.append("path\\to\\file");
        }
        String text = """
            a text block opener is read as a string""";
        return sb.toString() + text;
    }

    @Override
    public java.util.Iterator<Map.Entry<K, Long>> iterator() {
        return stock.entrySet().iterator();
    }

    static class LedgerException extends Exception {
        LedgerException(String message) {
            super(message);
        }
    }

    public static void main(String[] args) throws Exception {
        Ledger<String> ledger = new Ledger<>();
        ledger.move("bolts", 120);
        ledger.move("nuts", -4);
        assert ledger.count(s -> s.startsWith("b")) == 1 : "one bolt line";
        int[] sizes = {1, 2, 3};
        double mean = (sizes[0] + sizes[1] + sizes[2]) / 3.0;
        System.out.println("mean=" + mean + ", checksum=" + ledger.checksum());
        Object o = ledger;
        if (o instanceof Ledger && !(o instanceof Cloneable)) {
            System.out.println(o.getClass().getSimpleName()); /* inline */ int x = ~0;
        }
    }
}

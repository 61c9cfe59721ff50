<!DOCTYPE html>
<html lang="en">
<head>
  <meta charset="utf-8">
  <title>Order summary</title>
</head>
<body>
<?php
/*
 * Order summary page: lists the items of one order and its total.
 */
require_once 'lib/db.php';
include "lib/format.inc";

define('TAX_RATE', 0.2);

# Fetch the order named in the query string.
$orderId = isset($_GET['id']) ? (int) $_GET['id'] : 0;
if ($orderId <= 0) {
    Header("Location: /orders.php");
    EXIT;
}

class Order extends Record
{
    var $items = array();
    var $customer;

    function total($withTax = TRUE)
    {
        $sum = 0.0;
        foreach ($this->items as $item) {
            $sum += $item['price'] * $item->qty;
        }
        return $withTax ? $sum * (1 + TAX_RATE) : $sum;
    }

    function label()
    {
        return "Order #{$this->id} for {$this->customer->name}";
    }
}

$order = new Order($orderId);
$total = $order->total();
$count = count($order->items);
$names = array();
for ($i = 0; $i < $count; $i++) {
    $names[] = $order->items[$i]['name'];
}
$greeting = "Dear $order->customer, you ordered $count items";
$first = "first: $names[0] and {$names[1]}{$names[2]}";
$price = "costs \$total, not $total";
$path = 'C:\temp\\';
$quote = "a \"quoted\" word and a backslash \\";
$multi = "line one
line two with $total

line four";
$json = '{"id": ' . $orderId . '}';
$hex = 0x1F + 1.5e3 - 07;
$range = 1..2;
$flags = $a & $b | ~$c ^ $d;
$ok = !empty($names) && $count >= 1 || $count != 0;
@unlink("/tmp/order-$orderId.lock");
$text = <<<EOT
Order $orderId
Total: {$total}
EOT;
?>
<h1><?php echo $order->label(); ?></h1>
<ul>
<?php foreach ($names as $name): ?>
  <li><?php print htmlspecialchars($name); ?></li>
<?php endforeach; ?>
</ul>
<p>Total: <?= number_format($total, 2) ?> &euro;</p>
<?php
// Footer: shown only when the order is complete.
if ($order->status == 'done') {
    echo "<p class=\"done\">Complete</p>";
} elseif ($order->status === "open") {
    echo '<p>Still open</p>';
} ELSE {
    echo "<p>Status: {$order->status}</p>"; /* unexpected */
}
$log = sprintf("%s: %d", __FILE__, __LINE__);
?>
</body>
</html>
